#include "gui/panel_look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include "shell/panel_palette.h"

namespace isp {

namespace {

constexpr int kPanelPointSize = 10;

Rgb RgbOf(QColor colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

QRgb QRgbOf(Rgb colour) {
  return qRgb(colour.red, colour.green, colour.blue);
}

}  // namespace

PanelColours PanelColoursFor(QColor face, QColor text) {
  const PanelPalette palette = PanelPaletteFor(RgbOf(face), RgbOf(text));
  PanelColours c;
  c.face = QRgbOf(palette.face);
  c.text = QRgbOf(palette.text);
  c.shade = QRgbOf(palette.shade);
  c.red = QRgbOf(palette.red);
  c.green = QRgbOf(palette.green);
  c.blue = QRgbOf(palette.blue);
  return c;
}

QRgb AttributeColour(const PanelColours& colours, std::uint8_t attributes) {
  PanelPalette palette;
  palette.text = RgbOf(QColor(colours.text));
  palette.red = RgbOf(QColor(colours.red));
  palette.green = RgbOf(QColor(colours.green));
  palette.blue = RgbOf(QColor(colours.blue));
  return QRgbOf(isp::AttributeColour(palette, attributes));
}

QFont FixedPitchFont(QFont font) {
  // The preferred face first; where the machine lacks it, or has only a
  // stand-in that is not fixed-pitch in this style, the system's fixed font,
  // then common fixed faces. Character cells must all be alike.
  const QStringList families = {QStringLiteral("Courier New"),
                                QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                                QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Liberation Mono"), QStringLiteral("Noto Mono")};
  // The hint keeps the font's strategy (no smoothing, for the panel).
  font.setStyleHint(QFont::TypeWriter, font.styleStrategy());
  font.setFixedPitch(true);
  for (const QString& family : families) {
    font.setFamily(family);
    if (QFontInfo(font).fixedPitch()) return font;
  }
  font.setFamily(families.front());
  return font;
}

QFont StatusPanelFont() {
  QFont font;
  font.setPointSize(kPanelPointSize);
  font.setStyleStrategy(QFont::NoAntialias);
  return FixedPitchFont(font);
}

PanelGrid MeasurePanelGrid(const QFont& font, QSize size) {
  const QFontMetrics metrics(font);
  const PanelCells cells = PanelCellsFor(metrics.horizontalAdvance(QLatin1Char(' ')),
                                         metrics.height(), size.width(), size.height());
  return {cells.charW, cells.charH, cells.cols, cells.rows};
}

}  // namespace isp
