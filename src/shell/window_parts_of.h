#pragma once

#include "link/port_list.h"
#include "shell/status_panel.h"
#include "shell/window_operator.h"
#include "shell/window_settings.h"

namespace isp {

// The main window's objects, whichever toolkit draws them, made in the order
// of the start-up: the main window first, then the port dialog (making it
// lists the machine's ports and test-opens them, so every start scans once),
// the choice dialog and the card-address dialog; the operator that asks
// through them; and the status panel model with as many cells as the
// window's panel holds in its font. They live as long as the program.
//
// The toolkit's main window offers the owner of its dialogs (Owner), whether
// "Do &not scan COM ports" is ticked, the measure of its panel, and shows a
// panel model and the maker's notice; its dialogs are made over that owner.
template <class MainWindow, class PortDialog, class ChoiceDialog, class CardAddressDialog,
          class WindowDialogs>
class WindowPartsOf {
 public:
  WindowPartsOf(PortList& ports, const WindowOptions& options)
      : portDialog(window.Owner(), ports, [this] { return window.NoScanTicked(); }),
        choiceDialog(window.Owner()),
        cardAddressDialog(window.Owner()),
        dialogs(window.Owner(), portDialog, choiceDialog, cardAddressDialog),
        op(dialogs, options.answerYes),
        panel(window.MeasurePanel().cols, window.MeasurePanel().rows) {
    window.SetNotice(options.notice);
    window.ShowPanel(panel);
  }
  WindowPartsOf(const WindowPartsOf&) = delete;
  WindowPartsOf& operator=(const WindowPartsOf&) = delete;

  MainWindow window;
  PortDialog portDialog;
  ChoiceDialog choiceDialog;
  CardAddressDialog cardAddressDialog;
  WindowDialogs dialogs;
  WindowOperator op;
  StatusPanel panel;
};

}  // namespace isp
