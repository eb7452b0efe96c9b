#pragma once

#include "shell/window_layout.h"
#include "wingui/win32_api.h"

namespace isp::wingui {

// The dots per inch of the screen `window` is on (the system's where it
// does not tell windows apart).
int WindowDpi(HWND window);

// A place given in pixels at 96 dpi, in pixels at `dpi`.
RECT RectAtDpi(const PixelRect& place, int dpi);

// Moves and sizes `control` to `place` (pixels at 96 dpi) at `dpi`.
void PlaceAtDpi(HWND control, const PixelRect& place, int dpi);

// The outer size of a window of `style` whose client area is `client`.
SIZE FrameSizeFor(SIZE client, DWORD style, DWORD exStyle, int dpi);

}  // namespace isp::wingui
