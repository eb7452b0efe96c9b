#include "wingui/window_parts.h"

namespace isp::wingui {

namespace {

StatusPanel PanelModelFor(const StatusPanelWindow& view) {
  const PanelCells cells = view.Cells();
  return StatusPanel(cells.cols, cells.rows);
}

}  // namespace

WindowParts::WindowParts(PortList& ports, const WindowOptions& options)
    : portDialog(window.Handle(), ports, [this] { return window.NoScanTicked(); }),
      choiceDialog(window.Handle()),
      cardAddressDialog(window.Handle()),
      op(window.Handle(), portDialog, choiceDialog, cardAddressDialog, options.answerYes),
      panel(PanelModelFor(window.Panel())) {
  portDialog.ListPorts();
  window.SetNotice(options.notice);
  window.Panel().SetModel(&panel);
}

}  // namespace isp::wingui
