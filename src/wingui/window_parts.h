#pragma once

#include "shell/window_parts_of.h"
#include "wingui/card_address_dialog.h"
#include "wingui/choice_dialog.h"
#include "wingui/main_window.h"
#include "wingui/port_dialog.h"
#include "wingui/window_dialogs.h"

namespace isp::wingui {

// The native window's objects.
using WindowParts =
    WindowPartsOf<MainWindow, PortDialog, ChoiceDialog, CardAddressDialog, WindowDialogs>;

}  // namespace isp::wingui
