#pragma once

#include <windows.h>

#include <span>

namespace isp {

// Handles the thread's pending window messages, without waiting. False once
// the program was asked to end (WM_QUIT): the request is posted again, so
// that the message loop that owns it ends too.
bool PumpPendingMessages();

// Blocks until one of `handles` is signalled, a window message arrives or
// `ms` milliseconds pass, then handles the pending messages. The index of
// the signalled handle, or -1.
int WaitForMessagesOr(std::span<const HANDLE> handles, DWORD ms);

}  // namespace isp
