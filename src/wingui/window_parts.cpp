/*
 * Joins the native window's objects: the dialogs get the main window's handle, and the panel model
 * is sized from its view.
 */
#include "wingui/window_parts.h"

namespace isp::wingui {

namespace {

StatusPanel PanelModelFor(const StatusPanelWindow& view) {
  const PanelCells cells = view.Cells();
  return StatusPanel(cells.cols, cells.rows);
}

}  // namespace

// Construction follows the declaration order in WindowPartsOf, so window must be declared before
// its users.
WindowParts::WindowParts(PortList& ports, const WindowOptions& options)
    : portDialog(window.Handle(), ports, [this] { return window.NoScanTicked(); }),
      choiceDialog(window.Handle()),
      cardAddressDialog(window.Handle()),
      dialogs(window.Handle(), portDialog, choiceDialog, cardAddressDialog),
      op(dialogs, options.answerYes),
      panel(PanelModelFor(window.Panel())) {
  portDialog.ListPorts();
  window.SetNotice(options.notice);
  window.Panel().SetModel(&panel);
}

}  // namespace isp::wingui
