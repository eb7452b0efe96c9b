/*
 * Checks the panel's calculations with tables of inputs and expected results, without a window.
 * The palette tests cover the colours derived from the face and text colours, and how attribute
 * bits choose among them. The cell tests cover how many whole characters fit the panel, and the
 * progress test turns a line and a percentage into the pixels to shade.
 */
#include "shell/panel_palette.h"

#include <gtest/gtest.h>

#include "shell/panel_attributes.h"

namespace isp {
namespace {

constexpr Rgb kBlack{0, 0, 0};

TEST(PanelPalette, ShadeAndAttributeColoursFollowTheFace) {
  const struct {
    const char* name;
    Rgb face;
    Rgb text;
    // The expected shades are seven parts face and one part text, truncated: (7 * 212 + 0) / 8 =
    // 185, and with grey text (7 * 255 + 64) / 8 = 231.
    Rgb shade;
    std::uint8_t full;  // the attribute colours' strength
  } cases[] = {
      {"a grey face: pure colours", {212, 208, 200}, kBlack, {185, 182, 175}, 0xFF},
      {"brightness 672 is not yet light", {224, 224, 224}, kBlack, {196, 196, 196}, 0xFF},
      {"brightness 673: the darker set", {225, 224, 224}, kBlack, {196, 196, 196}, 0xD0},
      {"a white face and grey text", {255, 255, 255}, {64, 64, 64}, {231, 231, 231}, 0xD0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelPalette palette = PanelPaletteFor(c.face, c.text);
    EXPECT_EQ(palette.face, c.face);
    EXPECT_EQ(palette.text, c.text);
    EXPECT_EQ(palette.shade, c.shade);
    EXPECT_EQ(palette.red, (Rgb{c.full, 0, 0}));
    EXPECT_EQ(palette.green, (Rgb{0, c.full, 0}));
    EXPECT_EQ(palette.blue, (Rgb{0, 0, c.full}));
  }
}

TEST(PanelPalette, AttributeBitsAddColoursToBlackOrLeaveTheTextColour) {
  // The face adds up to 620, below the light limit, so the colours have full strength 255.
  const PanelPalette palette = PanelPaletteFor({212, 208, 200}, {10, 20, 30});
  const struct {
    std::uint8_t attributes;
    Rgb colour;
  } cases[] = {
      {attr::kPlain, {10, 20, 30}},
      {attr::kBold, {10, 20, 30}},
      {attr::kRed, {255, 0, 0}},
      {attr::kError, {255, 0, 0}},
      {attr::kSuccess, {0, 255, 0}},
      {attr::kRed | attr::kGreen, {255, 255, 0}},
      {attr::kRed | attr::kBlue, {255, 0, 255}},
      {attr::kRed | attr::kGreen | attr::kBlue, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    // The cast makes a failure print the attribute as a number; a std::uint8_t would print as a
    // character.
    EXPECT_EQ(AttributeColour(palette, c.attributes), c.colour) << int(c.attributes);
  }
}

TEST(PanelCells, CountsWholeCellsUpToTheLimits) {
  const struct {
    int charW, charH, width, height;
    // 640 / 7 gives 91 columns and 208 / 15 gives 13 rows. A measured size of 0 counts as 1, which
    // also avoids a division by zero.
    PanelCells cells;
  } cases[] = {
      {8, 16, 640, 208, {8, 16, 80, 13}},
      {7, 15, 640, 208, {7, 15, 91, 13}},    // partial cells do not count
      {1, 1, 1000, 1000, {1, 1, 255, 256}},  // at most 255 columns, 256 rows
      {0, 0, 10, 10, {1, 1, 10, 10}},        // a font that measured nothing
  };
  for (const auto& c : cases) {
    const PanelCells cells = PanelCellsFor(c.charW, c.charH, c.width, c.height);
    EXPECT_EQ(cells.charW, c.cells.charW);
    EXPECT_EQ(cells.charH, c.cells.charH);
    EXPECT_EQ(cells.cols, c.cells.cols);
    EXPECT_EQ(cells.rows, c.cells.rows);
  }
}

TEST(ProgressShade, ShadesFromTheProgressPointToTheRightEdgeInsideTheCell) {
  const PanelCells cells{8, 16, 80, 13};
  const struct {
    const char* name;
    int line;
    int pct;
    PixelBand band;
    bool empty;
  } cases[] = {
      {"nothing done: the whole line", 1, 0, {0, 1, 640, 14}, false},
      {"half done, on line 3", 3, 50, {320, 33, 320, 14}, false},
      {"truncating", 1, 33, {211, 1, 429, 14}, false},
      {"all done: nothing", 2, 100, {640, 17, 0, 14}, true},
      {"more than all is all", 2, 130, {640, 17, 0, 14}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelBand band = ProgressShade(cells, c.line, c.pct, 640);
    EXPECT_EQ(band.left, c.band.left);
    EXPECT_EQ(band.top, c.band.top);
    EXPECT_EQ(band.width, c.band.width);
    EXPECT_EQ(band.height, c.band.height);
    EXPECT_EQ(band.Empty(), c.empty);
  }
  // Without its first and last row a cell of height 2 has height 0, so the band is empty although
  // nothing is done yet.
  EXPECT_TRUE(ProgressShade(PanelCells{8, 2, 80, 104}, 1, 0, 640).Empty())
      << "a cell of two pixel rows has no inside";
}

}  // namespace
}  // namespace isp
