/*
 * Puts the window, its dialogs and the panel model together. The window must exist first: it is
 * the dialogs' parent, and its panel view supplies the model's columns and rows. The port dialog
 * reads the no-scan box through a callback, so it sees the current tick.
 */
#include "gui/window_parts.h"

namespace isp {

namespace {

StatusPanel PanelModelFor(const StatusPanelView& view) {
  const PanelCells cells = view.Cells();
  return StatusPanel(cells.cols, cells.rows);
}

}  // namespace

WindowParts::WindowParts(PortList& ports, const WindowOptions& options)
    : portDialog(
          ports, [this] { return window.NoScanBox()->isChecked(); }, &window),
      choiceDialog(&window),
      cardAddressDialog(&window),
      dialogs(&window, portDialog, choiceDialog, cardAddressDialog),
      op(dialogs, options.answerYes),
      panel(PanelModelFor(*window.Panel())) {
  window.SetNotice(options.notice);
  window.Panel()->SetModel(&panel);
}

}  // namespace isp
