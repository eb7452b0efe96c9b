#pragma once

#include "gui/card_address_dialog.h"
#include "gui/choice_dialog.h"
#include "gui/main_window.h"
#include "gui/port_dialog.h"
#include "gui/window_dialogs.h"
#include "shell/window_parts_of.h"

namespace isp {

// The Qt window's objects.
using WindowParts =
    WindowPartsOf<MainWindow, PortDialog, ChoiceDialog, CardAddressDialog, WindowDialogs>;

}  // namespace isp
