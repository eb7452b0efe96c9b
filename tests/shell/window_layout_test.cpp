/*
 * Checks the window geometry as plain arithmetic, with no window opened: lengths and rectangles
 * scaled to a DPI, controls held inside their client areas, the main window placed on a screen,
 * and the port list's buttons stacked. The cases are mostly tables, and the loops stream a case's
 * name or sizes into the failure message so that a broken row can be found.
 */
#include "shell/window_layout.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(WindowLayout, ScalesToTheScreensDpiRounding) {
  // 96 DPI leaves a length unchanged, and halves round away from zero: 31 at 144 is 46.5 and gives
  // 47, -3 gives -4.5 and so -5, while 17 at 120 is 21.25 and gives 21.
  const struct {
    int pixels, dpi, scaled;
  } cases[] = {
      {31, 96, 31}, {31, 144, 47}, {8, 120, 10}, {17, 120, 21}, {656, 192, 1312}, {-3, 144, -5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaledToDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi;
  }
}

TEST(WindowLayout, ControlsThatTouchStillTouchAtAnyDpi) {
  // The two check boxes sit one on the other, and the status bar ends at
  // the window's lower edge: edges are scaled, not sizes, so nothing drifts.
  for (const int dpi : {96, 110, 120, 125, 144, 168, 192, 240}) {
    SCOPED_TRACE(dpi);
    const PixelRect manual = ScaledToDpi(main_layout::kManualBox, dpi);
    const PixelRect noScan = ScaledToDpi(main_layout::kNoScanBox, dpi);
    // Scaling sizes separately would break this: two 17-pixel boxes stacked from 0 at 120 DPI
    // would end at 21 + 21 = 42, but their common lower edge, 34, scales to 43.
    EXPECT_EQ(manual.top + manual.height, noScan.top);
    const PixelRect bar = ScaledToDpi(main_layout::kStatusBar, dpi);
    EXPECT_EQ(bar.top + bar.height, ScaledToDpi(main_layout::kClient.height, dpi));
  }
}

TEST(WindowLayout, EveryControlLiesInsideItsWindow) {
  // Each place is paired with the client area of its own window, both unscaled. A new control is
  // covered only once it has a row here.
  const struct {
    const char* name;
    PixelSize client;
    PixelRect place;
  } controls[] = {
      {"Open", main_layout::kClient, main_layout::kOpenButton},
      {"Program", main_layout::kClient, main_layout::kProgramButton},
      {"Stop", main_layout::kClient, main_layout::kStopButton},
      {"description", main_layout::kClient, main_layout::kVersionLabel},
      {"panel", main_layout::kClient, main_layout::kStatusPanel},
      {"manual box", main_layout::kClient, main_layout::kManualBox},
      {"no-scan box", main_layout::kClient, main_layout::kNoScanBox},
      {"status bar", main_layout::kClient, main_layout::kStatusBar},
      {"port box", port_layout::kClient, port_layout::kPortBox},
      {"Direct", port_layout::kClient, port_layout::kDirectBox},
      {"port Cancel", port_layout::kClient, port_layout::kCancel},
      {"choice info", choice_layout::kDialog.client, choice_layout::kInfo},
      {"choice Cancel", choice_layout::kDialog.client, choice_layout::kDialog.cancel},
      {"address Cancel", card_address_layout::kDialog.client, card_address_layout::kDialog.cancel},
  };
  for (const auto& c : controls) {
    EXPECT_GE(c.place.left, 0) << c.name;
    EXPECT_GE(c.place.top, 0) << c.name;
    // Equality is allowed, so a control may end exactly on the window's edge.
    EXPECT_LE(c.place.left + c.place.width, c.client.width) << c.name;
    EXPECT_LE(c.place.top + c.place.height, c.client.height) << c.name;
  }
}

TEST(WindowLayout, MainWindowSitsCentredAcrossAndAboveTheMiddle) {
  const struct {
    PixelSize screen;
    PixelSize window;
    // First row: (1024 - 662) / 2 = 181 across; down, (768 - 317) / 2 = 225, less 120, gives 105.
    // A negative result becomes 0, as in the second row, where 116 - 120 = -4.
    PixelPoint place;
  } cases[] = {
      {{1024, 768}, {662, 317}, {181, 105}},
      {{800, 550}, {662, 317}, {69, 0}},  // less than 120 above the middle: the top
      {{600, 400}, {662, 317}, {0, 0}},   // narrower than the window: the left edge
      {{1920, 1080}, {662, 317}, {629, 261}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainWindowPlacement(c.screen, c.window), c.place)
        << c.screen.width << "x" << c.screen.height;
  }
}

TEST(WindowLayout, PortButtonsStackAndTheListGrowsWithThem) {
  EXPECT_EQ(PortButtonPlace(0), (PixelRect{8, 8, 64, 17}));
  // Buttons are 17 high at a step of 18, so the fourth starts at 8 + 3 * 18 = 62.
  EXPECT_EQ(PortButtonPlace(3), (PixelRect{8, 62, 64, 17}));
  // An empty list has no height at all, not even its margins. Otherwise the margin of 8 is kept
  // above and below: 8 + 17 + 8 = 33 for one button, 62 + 17 + 8 = 87 for four.
  EXPECT_EQ(PortListHeight(0), 0);
  EXPECT_EQ(PortListHeight(1), 33);
  EXPECT_EQ(PortListHeight(4), 87);
}

}  // namespace
}  // namespace isp
