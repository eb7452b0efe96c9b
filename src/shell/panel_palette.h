#pragma once

#include <cstdint>

namespace isp {

// A colour by its red, green and blue parts.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The status panel's colours, worked out from the system's button face and
// button text colours, so that every front end draws the panel alike.
struct PanelPalette {
  Rgb face;
  Rgb text;
  // Progress shading: per part (7 * face + text) div 8. The part of a line
  // still to do is ANDed with it.
  Rgb shade;
  // Attribute bits 1, 2 and 4. Pure colours, or a darker set on a very
  // light face (red + green + blue above 672), where pure ones fade.
  Rgb red;
  Rgb green;
  Rgb blue;
};

PanelPalette PanelPaletteFor(Rgb face, Rgb text);

// The colour of a character with attribute byte `attributes`: black with
// the colours of bits 1, 2 and 4 ORed in, or the text colour when none of
// them is set. Bit 8 (bold) is the font's business.
Rgb AttributeColour(const PanelPalette& palette, std::uint8_t attributes);

// The character cells a panel of width x height pixels holds in a font
// whose blank is charW x charH: at most 255 columns and 256 rows.
struct PanelCells {
  int charW = 1;
  int charH = 1;
  int cols = 0;
  int rows = 0;
};
PanelCells PanelCellsFor(int charW, int charH, int width, int height);

// The band of line `line` (1..rows) that progress `pct` shades: from
// x = width * pct div 100 to the right edge, every pixel row of the cell but
// its top and bottom one. Empty (no width or no height) at 100 percent and
// for cells of two rows or fewer.
struct PixelBand {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
};
PixelBand ProgressShade(const PanelCells& cells, int line, int pct, int width);

}  // namespace isp
