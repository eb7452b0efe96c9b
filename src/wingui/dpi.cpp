/*
 * Finds a window's dpi and turns sizes designed at 96 dpi into screen pixels. The per-window
 * system functions are used where user32 has them; otherwise the screen's dpi and the plain frame
 * calculation stand in.
 */
#include "wingui/dpi.h"

namespace isp::wingui {

namespace {

// Looked up at run time: systems before Windows 10 lack them, and there
// every window has the system's dpi.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Static, so the lookup runs once; a null result is remembered too and keeps selecting the
  // fallback.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    if (const UINT dpi = getDpiForWindow(window); dpi != 0) return static_cast<int>(dpi);
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

RECT RectAtDpi(const PixelRect& place, int dpi) {
  const PixelRect scaled = ScaledToDpi(place, dpi);
  // A RECT holds edges, not sizes: left 10 and width 50 give right 60.
  return {scaled.left, scaled.top, scaled.left + scaled.width, scaled.top + scaled.height};
}

void PlaceAtDpi(HWND control, const PixelRect& place, int dpi) {
  const PixelRect scaled = ScaledToDpi(place, dpi);
  SetWindowPos(control, nullptr, scaled.left, scaled.top, scaled.width, scaled.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE FrameSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi) {
  // Starting at 0,0, the adjustment moves left and top below zero by the frame's thickness, so the
  // outer size is the difference of the edges, not right and bottom alone.
  RECT frame{0, 0, client.cx, client.cy};
  using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  if (adjustForDpi == nullptr ||
      !adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace isp::wingui
