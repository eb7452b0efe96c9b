/*
 * Works out the panel's colours and geometry with plain integer arithmetic, without drawing or
 * keeping state. A palette is made once from two system colours and then handed to AttributeColour
 * for the characters. PanelCellsFor likewise makes the cells whose height ProgressShade uses to
 * place its band.
 */
#include "shell/panel_palette.h"

#include <algorithm>

#include "shell/panel_attributes.h"

namespace isp {

namespace {

constexpr int kLightFaceBrightness = 672;
constexpr int kMaxCols = 255;
constexpr int kMaxRows = 256;

// The sum is formed in int, so it cannot overflow: at most 7 * 255 + 255 = 2040, which divides to
// 255. Face 240 with text 0 gives 210.
std::uint8_t ShadePart(std::uint8_t face, std::uint8_t text) {
  return static_cast<std::uint8_t>((7 * face + text) / 8);
}

}  // namespace

PanelPalette PanelPaletteFor(Rgb face, Rgb text) {
  PanelPalette p;
  p.face = face;
  p.text = text;
  p.shade = {ShadePart(face.red, text.red), ShadePart(face.green, text.green),
             ShadePart(face.blue, text.blue)};
  // The comparison is strict: a face of 224, 224, 224 sums to 672 and keeps 0xFF, while 225, 225,
  // 225 sums to 675 and takes 0xD0.
  const bool lightFace = face.red + face.green + face.blue > kLightFaceBrightness;
  const std::uint8_t full = lightFace ? 0xD0 : 0xFF;
  p.red = {full, 0, 0};
  p.green = {0, full, 0};
  p.blue = {0, 0, full};
  return p;
}

Rgb AttributeColour(const PanelPalette& palette, std::uint8_t attributes) {
  const struct {
    std::uint8_t bit;
    Rgb colour;
  } bits[] = {
      {attr::kRed, palette.red}, {attr::kGreen, palette.green}, {attr::kBlue, palette.blue}};
  // Starts black, so colours mix by OR: attributes 3 with full parts of 0xFF give 255, 255, 0.
  // Bold alone (8) matches no entry and falls back to the text colour.
  Rgb colour;
  bool coloured = false;
  for (const auto& b : bits) {
    if ((attributes & b.bit) == 0) continue;
    colour.red |= b.colour.red;
    colour.green |= b.colour.green;
    colour.blue |= b.colour.blue;
    coloured = true;
  }
  return coloured ? colour : palette.text;
}

PanelCells PanelCellsFor(int charW, int charH, int width, int height) {
  PanelCells cells;
  // At least 1, since both are divisors below. A negative width or height counts as 0 and gives no
  // cells.
  cells.charW = std::max(1, charW);
  cells.charH = std::max(1, charH);
  cells.cols = std::min(std::max(width, 0) / cells.charW, kMaxCols);
  cells.rows = std::min(std::max(height, 0) / cells.charH, kMaxRows);
  return cells;
}

PixelBand ProgressShade(const PanelCells& cells, int line, int pct, int width) {
  PixelBand band;
  // Multiplies before dividing, or a pct below 100 would truncate to 0. Width 200 at 25 percent
  // gives left 50 and a band 150 wide.
  band.left = width * std::clamp(pct, 0, 100) / 100;
  band.width = width - band.left;
  band.top = (line - 1) * cells.charH + 1;
  band.height = cells.charH - 2;
  return band;
}

}  // namespace isp
