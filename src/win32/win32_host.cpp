/*
 * Gives the run its clock, pauses and random numbers, and blocks its thread until a port byte, a
 * watched event or a window message comes. WaitForInput arms the port's read and hands its event
 * to Block, which waits on it together with the watched events and runs the handler of the one
 * that fired. Block and ProcessMessages share queueEmptyAt_, so a look at the queue soon after a
 * wait is skipped.
 */
#include "win32/win32_host.h"

#include <algorithm>
#include <utility>

#include "win32/message_pump.h"

namespace isp {

Win32Host::Win32Host(Win32SerialPort& port) : port_(port), dice_(std::random_device{}()) {}

std::uint32_t Win32Host::TickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  // Keeping the low 32 bits gives the wrap-around the callers expect.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Win32Host::Sleep(std::uint32_t ms) {
  ::Sleep(ms);
}

void Win32Host::ProcessMessages() {
  if (!windowMessages_) return;
  const std::uint32_t now = TickCount();
  // Unsigned subtraction keeps the age right across the clock's wrap: a stamp of 0xFFFFFFFE seen
  // at 3 is 5 ms old.
  if (queueEmptyAt_ && now - *queueEmptyAt_ < kQueueFreshMs) return;
  PumpPendingMessages();
  queueEmptyAt_ = now;
}

void Win32Host::WaitForInput(SerialPort* port, std::uint32_t ms) {
  HANDLE portEvent = nullptr;
  if (port != nullptr) {
    const ReadWait wait = port_.ArmReadWait();
    if (wait.byteWaiting) return;
    portEvent = wait.event;
  }
  Block(portEvent, ms);
}

std::uint32_t Win32Host::Random(std::uint32_t below) {
  if (below == 0) return 0;
  return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(dice_);
}

void Win32Host::Watch(HANDLE event, std::function<void()> onSignalled) {
  Unwatch(event);
  watched_.push_back({event, std::move(onSignalled)});
}

void Win32Host::Unwatch(HANDLE event) {
  std::erase_if(watched_, [event](const Watched& w) { return w.event == event; });
}

void Win32Host::Block(HANDLE portEvent, DWORD ms) {
  std::vector<HANDLE> handles;
  for (const Watched& w : watched_) handles.push_back(w.event);
  // Last, so that every index below watched_.size() is also an index into watched_.
  if (portEvent != nullptr) handles.push_back(portEvent);
  DWORD index = WAIT_TIMEOUT;
  if (windowMessages_) {
    const MessageWait woke = WaitForMessagesOr(handles, ms);
    if (woke.handle >= 0) {
      index = static_cast<DWORD>(woke.handle);
    } else {
      queueEmptyAt_ = TickCount();  // the messages were handled, or none came
    }
  } else if (handles.empty()) {
    if (ms > 0) ::Sleep(ms);
    return;
  } else {
    index = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, ms) -
            WAIT_OBJECT_0;
  }
  // A time-out (258) or a failed wait (0xFFFFFFFF) lies beyond the 64 handles a wait can take, so
  // neither runs a handler.
  if (index < watched_.size()) {
    // A copy: the handler may change what is watched.
    const std::function<void()> onSignalled = watched_[index].onSignalled;
    onSignalled();
  }
}

}  // namespace isp
