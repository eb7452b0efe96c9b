#pragma once

#include <QPixmap>
#include <string>

#include "shell/button_icon_names.h"

namespace isp {

// The icon of that name (matched without regard to case) from the icons
// compiled into the program: 31 x 31 with an alpha channel. A null pixmap
// for a name that is not there.
QPixmap ButtonIcon(const std::string& name);

}  // namespace isp
