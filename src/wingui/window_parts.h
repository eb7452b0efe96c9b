#pragma once

#include <string>

#include "link/port_list.h"
#include "shell/status_panel.h"
#include "shell/window_operator.h"
#include "shell/window_settings.h"
#include "wingui/card_address_dialog.h"
#include "wingui/choice_dialog.h"
#include "wingui/main_window.h"
#include "wingui/port_dialog.h"
#include "wingui/window_dialogs.h"

namespace isp::wingui {

// The window's objects, made in the order of the start-up: the main window
// first, then the port dialog (the ports are listed and test-opened now, so
// every start scans once), the choice dialog and the card-address dialog;
// the operator that asks through them; and the status panel model with as
// many cells as the panel holds in its font. They live as long as the
// program.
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

}  // namespace isp::wingui
