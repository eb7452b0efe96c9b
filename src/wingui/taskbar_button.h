#pragma once

#include "wingui/win32_api.h"

namespace isp::wingui {

// Takes the window's button off the taskbar or puts it back, leaving the
// window itself on the screen. Does nothing where the system has no taskbar
// to ask.
void SetTaskbarButton(HWND window, bool shown);

}  // namespace isp::wingui
