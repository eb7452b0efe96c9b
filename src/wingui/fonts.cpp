/*
 * Builds the window's fonts for a given dpi and assigns them to controls. Sizes come either from
 * points or from design pixels scaled to the dpi, and all go through MakeFont. The caller owns the
 * returned handle and must keep it for as long as a control uses it.
 */
#include "wingui/fonts.h"

#include <cwchar>

#include "shell/window_layout.h"

namespace isp::wingui {

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kDialogPoints = 8;
constexpr int kPanelPoints = 10;

enum class Pitch { kVariable, kFixed };
enum class Smoothing { kSystem, kNone };

FontHandle MakeFont(const wchar_t* face, int pixelHeight, bool bold, Pitch pitch,
                    Smoothing smoothing) {
  LOGFONTW font{};
  // Negative: the height of the characters, not of the cell.
  font.lfHeight = -pixelHeight;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = smoothing == Smoothing::kNone ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  font.lfPitchAndFamily =
      pitch == Pitch::kFixed ? (FIXED_PITCH | FF_MODERN) : (DEFAULT_PITCH | FF_DONTCARE);
  // Copies at most 31 characters; the zeroed structure supplies the terminator even for a name
  // that fills the field.
  wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return FontHandle(CreateFontIndirectW(&font));
}

int PointsAtDpi(int points, int dpi) {
  // MulDiv rounds to the nearest pixel: 8 points at 96 dpi are 10.67, so 11.
  return MulDiv(points, dpi, kPointsPerInch);
}

}  // namespace

FontHandle DialogFont(int dpi) {
  return MakeFont(L"MS Shell Dlg", PointsAtDpi(kDialogPoints, dpi), false, Pitch::kVariable,
                  Smoothing::kSystem);
}

FontHandle PanelFont(int dpi, bool bold) {
  return MakeFont(L"Courier New", PointsAtDpi(kPanelPoints, dpi), bold, Pitch::kFixed,
                  Smoothing::kNone);
}

FontHandle VersionFont(int dpi) {
  return MakeFont(L"Courier New", ScaledToDpi(main_layout::kVersionPixelHeight, dpi), true,
                  Pitch::kFixed, Smoothing::kSystem);
}

FontHandle InfoFont(int dpi) {
  return MakeFont(L"MS Shell Dlg", ScaledToDpi(choice_layout::kInfoPixelHeight, dpi), false,
                  Pitch::kVariable, Smoothing::kSystem);
}

void UseFont(HWND control, HFONT font) {
  // The control only borrows the font and does not free it; TRUE makes it redraw at once.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace isp::wingui
