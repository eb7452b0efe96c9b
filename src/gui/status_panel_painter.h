#pragma once

#include <QFont>
#include <QImage>

#include "shell/panel_palette.h"
#include "shell/status_panel.h"

namespace isp {

// Draws the status panel `model` over the whole of `image`, cell by cell:
// character j of line n in the cell at ((j - 1) * charW, (n - 1) * charH),
// its background the face colour, its colour and weight from its attribute.
// While the current line shows progress, the part of it still to do (from
// image width * percent / 100 to the right edge, all rows of the cell but
// the top and bottom one) is ANDed with the shade colour.
void PaintStatusPanel(QImage& image, const StatusPanel& model, const QFont& font,
                      const PanelPalette& palette, const PanelCells& cells);

}  // namespace isp
