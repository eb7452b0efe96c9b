#include "gui/panel_look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

#include "shell/panel_attributes.h"

namespace isp {

namespace {

constexpr int kLightFaceBrightness = 672;
constexpr int kPanelPointSize = 10;
constexpr int kMaxCols = 255;
constexpr int kMaxRows = 256;

int ShadeChannel(int face, int text) {
  return (7 * face + text) / 8;
}

}  // namespace

PanelColours PanelColoursFor(QColor face, QColor text) {
  PanelColours c;
  c.face = face.rgb();
  c.text = text.rgb();
  c.shade = qRgb(ShadeChannel(face.red(), text.red()), ShadeChannel(face.green(), text.green()),
                 ShadeChannel(face.blue(), text.blue()));
  const bool lightFace = face.red() + face.green() + face.blue() > kLightFaceBrightness;
  const int full = lightFace ? 0xD0 : 0xFF;
  c.red = qRgb(full, 0, 0);
  c.green = qRgb(0, full, 0);
  c.blue = qRgb(0, 0, full);
  return c;
}

QRgb AttributeColour(const PanelColours& colours, std::uint8_t attributes) {
  const struct {
    std::uint8_t bit;
    QRgb colour;
  } bits[] = {
      {attr::kRed, colours.red}, {attr::kGreen, colours.green}, {attr::kBlue, colours.blue}};
  QRgb colour = qRgb(0, 0, 0);
  bool coloured = false;
  for (const auto& b : bits) {
    if (attributes & b.bit) {
      colour |= b.colour;
      coloured = true;
    }
  }
  return coloured ? colour : colours.text;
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
  PanelGrid grid;
  grid.charW = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
  grid.charH = std::max(1, metrics.height());
  grid.cols = std::min(size.width() / grid.charW, kMaxCols);
  grid.rows = std::min(size.height() / grid.charH, kMaxRows);
  return grid;
}

}  // namespace isp
