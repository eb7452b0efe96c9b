#include "gui/panel_look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace isp {

namespace {

constexpr int kPanelPointSize = 10;

}  // namespace

QColor ColourOf(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

Rgb RgbOf(QColor colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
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

PanelCells MeasurePanelCells(const QFont& font, QSize size) {
  const QFontMetrics metrics(font);
  return PanelCellsFor(metrics.horizontalAdvance(QLatin1Char(' ')), metrics.height(), size.width(),
                       size.height());
}

}  // namespace isp
