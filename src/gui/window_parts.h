#pragma once

#include <string>

#include "gui/card_address_dialog.h"
#include "gui/choice_dialog.h"
#include "gui/main_window.h"
#include "gui/port_dialog.h"
#include "gui/window_dialogs.h"
#include "link/port_list.h"
#include "shell/status_panel.h"
#include "shell/window_operator.h"
#include "shell/window_settings.h"

namespace isp {

// The window's objects, made in the order of the start-up: the main window
// first, then the port dialog (making it lists the machine's ports and
// test-opens them, so every start scans once), the choice dialog and the
// card-address dialog; the operator that asks through them; and the status
// panel model with as many cells as the panel holds in its font. They live
// as long as the program.
class WindowParts {
 public:
  WindowParts(PortList& ports, const WindowOptions& options);
  WindowParts(const WindowParts&) = delete;
  WindowParts& operator=(const WindowParts&) = delete;

  MainWindow window;
  PortDialog portDialog;
  ChoiceDialog choiceDialog;
  CardAddressDialog cardAddressDialog;
  WindowDialogs dialogs;
  WindowOperator op;
  StatusPanel panel;
};

}  // namespace isp
