#pragma once

#include <windows.h>

#include <span>

namespace isp {

// Handles the thread's pending window messages, without waiting. False once
// the program was asked to end (WM_QUIT): the request is posted again, so
// that the message loop that owns it ends too.
bool PumpPendingMessages();

// What ended a wait for messages or handles.
struct MessageWait {
  int handle = -1;        // the index of the signalled handle, or -1
  bool messages = false;  // window messages came, and were handled
};

// Blocks until one of `handles` is signalled, a window message arrives or
// `ms` milliseconds pass. The messages are handled when they ended the wait;
// a wait that ended otherwise asks nothing more of the system (under Wine
// every look at the queue is a request to its server).
MessageWait WaitForMessagesOr(std::span<const HANDLE> handles, DWORD ms);

}  // namespace isp
