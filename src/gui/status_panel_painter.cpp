/*
 * Paints the panel in layers: the face colour over the whole image, the characters line by line,
 * then the progress shade on the current line. The shade has to come last, because it is ANDed
 * with the pixels already there. Lines and columns count from 1 as in the model, pixels and string
 * indexes from 0.
 */
#include "gui/status_panel_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include "gui/panel_look.h"
#include "shell/panel_attributes.h"
#include "shell/program_text.h"

namespace isp {

namespace {

void PaintLine(QPainter& painter, const StatusPanel& model, int n, const QFont& font,
               const QFont& boldFont, const PanelPalette& palette, const PanelCells& cells,
               int ascent) {
  const std::u16string text = ProgramText(model.LineText(n));
  // Text beyond the last column is cut; after a shorter text the cells keep the face colour filled
  // in earlier.
  const int count = std::min(static_cast<int>(text.size()), model.Cols());
  const int top = (n - 1) * cells.charH;
  for (int j = 1; j <= count; ++j) {
    const int left = (j - 1) * cells.charW;
    painter.fillRect(left, top, cells.charW, cells.charH, ColourOf(palette.face));
    const char16_t ch = text[static_cast<std::size_t>(j - 1)];
    if (ch == u' ') continue;
    const std::uint8_t attributes = model.Attr(n, j);
    painter.setFont((attributes & attr::kBold) ? boldFont : font);
    painter.setPen(ColourOf(AttributeColour(palette, attributes)));
    // drawText takes the baseline, not the top, hence the ascent. It is the regular font's for
    // both weights, so bold and plain characters share one baseline.
    painter.drawText(left, top + ascent, QString(QChar(ch)));
  }
}

void ShadeRestOfLine(QPainter& painter, int line, int pct, int width, const PanelPalette& palette,
                     const PanelCells& cells) {
  const PixelBand band = ProgressShade(cells, line, pct, width);
  if (band.Empty()) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  painter.fillRect(band.left, band.top, band.width, band.height, ColourOf(palette.shade));
  painter.restore();
}

}  // namespace

void PaintStatusPanel(QImage& image, const StatusPanel& model, const QFont& font,
                      const PanelPalette& palette, const PanelCells& cells) {
  QPainter painter(&image);
  const QSize size = image.deviceIndependentSize().toSize();
  painter.fillRect(QRect(QPoint(0, 0), size), ColourOf(palette.face));
  QFont boldFont = font;
  boldFont.setBold(true);
  const int ascent = QFontMetrics(font).ascent();
  for (int n = 1; n <= model.Rows(); ++n) {
    PaintLine(painter, model, n, font, boldFont, palette, cells, ascent);
  }
  // The test is whether there is a percentage, not its value: at 0 percent the shade covers the
  // full width.
  if (const auto pct = model.ProgressShown(); pct && model.CurLine() > 0) {
    ShadeRestOfLine(painter, model.CurLine(), *pct, size.width(), palette, cells);
  }
}

}  // namespace isp
