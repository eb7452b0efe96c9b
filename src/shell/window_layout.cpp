#include "shell/window_layout.h"

#include <algorithm>

namespace isp {

namespace {

constexpr int kAboveCentre = 120;
constexpr int kPortButtonLeft = 8;
constexpr int kPortButtonTop = 8;
constexpr int kPortButtonPitch = 18;
constexpr int kPortButtonWidth = 64;
constexpr int kPortButtonHeight = 17;
constexpr int kPortListMargin = 8;  // below the last button

}  // namespace

int ScaledToDpi(int pixels, int dpi) {
  // Rounded half away from zero, as the system's own scaling does.
  const long long scaled = static_cast<long long>(pixels) * dpi;
  const long long half = kDesignDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi
                                      : -((-scaled + half) / kDesignDpi));
}

PixelRect ScaledToDpi(const PixelRect& rect, int dpi) {
  // Both edges are scaled, so that neighbours that touch at 96 dpi still
  // touch at any other.
  const int left = ScaledToDpi(rect.left, dpi);
  const int top = ScaledToDpi(rect.top, dpi);
  return {left, top, ScaledToDpi(rect.left + rect.width, dpi) - left,
          ScaledToDpi(rect.top + rect.height, dpi) - top};
}

PixelSize ScaledToDpi(const PixelSize& size, int dpi) {
  return {ScaledToDpi(size.width, dpi), ScaledToDpi(size.height, dpi)};
}

PixelPoint MainWindowPlacement(PixelSize screen, PixelSize window) {
  int top = (screen.height - window.height) / 2;
  top = top >= kAboveCentre ? top - kAboveCentre : 0;
  const int left = std::max(0, (screen.width - window.width) / 2);
  return {left, top};
}

PixelRect PortButtonPlace(int index) {
  return {kPortButtonLeft, kPortButtonTop + kPortButtonPitch * index, kPortButtonWidth,
          kPortButtonHeight};
}

int PortListHeight(int count) {
  if (count <= 0) return 0;
  const PixelRect last = PortButtonPlace(count - 1);
  return last.top + last.height + kPortListMargin;
}

}  // namespace isp
