#pragma once

// The Windows API as the window uses it: wide-character functions, no
// min/max macros, the common controls.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
// windows.h first: the common controls build on it.
#include <commctrl.h>
