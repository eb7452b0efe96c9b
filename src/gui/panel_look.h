#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <cstdint>

namespace isp {

// The status panel's colours, from the button face and button text colours
// of the system.
struct PanelColours {
  QRgb face = 0;
  QRgb text = 0;
  // Progress shading: per channel (7 * face + text) div 8. The part of a
  // line still to do is ANDed with it.
  QRgb shade = 0;
  // Attribute bits 1, 2 and 4. Pure colours, or a darker set on a very
  // light face (red + green + blue above 672), where pure ones fade.
  QRgb red = 0;
  QRgb green = 0;
  QRgb blue = 0;
};

PanelColours PanelColoursFor(QColor face, QColor text);

// The colour of a character with attribute byte `attributes`: black with
// the colours of bits 1, 2 and 4 ORed in, or the text colour when none of
// them is set. Bit 8 (bold) is the font's business.
QRgb AttributeColour(const PanelColours& colours, std::uint8_t attributes);

// A fixed-pitch 10-point face, drawn without smoothing so that every pixel
// of a character is either its colour or the background.
QFont StatusPanelFont();
// `font` (its size and weight) in a face that is fixed-pitch on this machine.
QFont FixedPitchFont(QFont font);

// The character cell of `font` (the size of one blank) and how many cells a
// panel of `size` holds: at most 255 columns and 256 rows.
struct PanelGrid {
  int charW = 1;
  int charH = 1;
  int cols = 0;
  int rows = 0;
};
PanelGrid MeasurePanelGrid(const QFont& font, QSize size);

}  // namespace isp
