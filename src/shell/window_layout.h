#pragma once

namespace isp {

// Places and sizes of the window's controls, in pixels at 96 dots per inch;
// a front end scales them to the screen it draws on (ScaledToDpi).
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

inline constexpr int kDesignDpi = 96;

// `pixels` at 96 dpi as many pixels at `dpi`, rounded to the nearest.
int ScaledToDpi(int pixels, int dpi);
PixelRect ScaledToDpi(const PixelRect& rect, int dpi);
PixelSize ScaledToDpi(const PixelSize& size, int dpi);

// Where the main window (its whole frame, `window`) goes on a screen:
// centred across, 120 pixels above the vertical centre, never off the top
// or left edge.
PixelPoint MainWindowPlacement(PixelSize screen, PixelSize window);

// The main window: three image buttons, the program's description, the
// status panel with the two check boxes over its lower edge, and the status
// bar whose first panel holds the maker's notice.
namespace main_layout {
inline constexpr PixelSize kClient{656, 292};
inline constexpr PixelRect kOpenButton{8, 8, 31, 31};
inline constexpr PixelRect kProgramButton{48, 8, 31, 31};
inline constexpr PixelRect kStopButton{88, 8, 31, 31};
inline constexpr PixelRect kVersionLabel{128, 7, 520, 33};
inline constexpr PixelRect kStatusPanel{8, 52, 640, 208};
inline constexpr PixelRect kManualBox{8, 231, 233, 17};
inline constexpr PixelRect kNoScanBox{8, 248, 233, 17};
inline constexpr PixelRect kStatusBar{0, 268, 656, 24};
inline constexpr int kNoticePanelWidth = 512;
inline constexpr int kVersionPixelHeight = 15;
}  // namespace main_layout

// The port dialog: the port list, the run's three options, Scan, OK, Cancel.
namespace port_layout {
inline constexpr PixelSize kClient{280, 172};
inline constexpr PixelRect kPortBox{14, 8, 98, 124};
inline constexpr PixelRect kSlowBox{128, 8, 137, 17};
inline constexpr PixelRect kRestartBox{128, 25, 137, 17};
inline constexpr PixelRect kDirectBox{128, 42, 137, 17};
inline constexpr PixelRect kScanButton{14, 139, 98, 25};
inline constexpr PixelRect kOk{124, 139, 53, 25};
inline constexpr PixelRect kCancel{184, 139, 88, 25};
}  // namespace port_layout

// The radio buttons inside the port box, "&none" first: where button
// `index` goes, and how tall the box's content is for `count` buttons. The
// box scrolls when the content is taller than the box.
PixelRect PortButtonPlace(int index);
int PortListHeight(int count);

// The dialogs that pick one entry of a drop-down list.
struct ListDialogLayout {
  PixelSize client;
  PixelRect list;
  PixelRect ok;
  PixelRect cancel;
};

namespace choice_layout {
inline constexpr ListDialogLayout kDialog{
    {488, 210}, {12, 88, 464, 21}, {200, 128, 88, 25}, {183, 168, 121, 25}};
inline constexpr PixelRect kInfo{12, 16, 464, 49};
inline constexpr int kInfoPixelHeight = 13;
}  // namespace choice_layout

namespace card_address_layout {
inline constexpr ListDialogLayout kDialog{
    {256, 174}, {56, 40, 144, 21}, {84, 88, 88, 25}, {68, 128, 121, 25}};
}  // namespace card_address_layout

// Entries a drop-down list shows at once.
inline constexpr int kListVisibleEntries = 12;

}  // namespace isp
