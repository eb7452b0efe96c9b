#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "seams/host.h"
#include "win32/win32_serial_port.h"

namespace isp {

// The product's host on Windows for the console: a monotonic millisecond
// clock, a blocking sleep, no window messages, and waits that sleep on the
// serial port's read event together with the events the program watches
// (such as the console's end request), whichever comes first.
//
// The waits block in WaitForMultipleObjects on those handles; a host with a
// window waits on the same handles with MsgWaitForMultipleObjects, so that a
// message wakes it too.
class Win32Host final : public Host {
 public:
  // `port` is the system's port beneath whatever wraps it (the wire trace):
  // a wait for input blocks on its read.
  explicit Win32Host(Win32SerialPort& port);

  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t ms) override;
  // There are no window messages, and the watched events are handled in the
  // waits, which every loop of a run turns at least once a slice of its
  // countdown: nothing to do here, and nothing asked of the system, since
  // the loops call this between all their reads.
  void ProcessMessages() override {}
  // Blocks until a byte came, a watched event was signalled (and handled) or
  // `ms` passed. `port` null: no port is open; only the events end the wait.
  void WaitForInput(SerialPort* port, std::uint32_t ms) override;
  std::uint32_t Random(std::uint32_t below) override;

  // Calls `onSignalled` in every later wait that finds `event` signalled,
  // also a wait of 0 ms. An auto-reset event, so that one signal is handled
  // once. The host does not own the event; it must outlive the watch.
  void Watch(HANDLE event, std::function<void()> onSignalled);
  void Unwatch(HANDLE event);

 private:
  struct Watched {
    HANDLE event;
    std::function<void()> onSignalled;
  };

  // Waits at most `ms` for `portEvent` (null: none) or a watched event and
  // handles the watched one that ended the wait.
  void Block(HANDLE portEvent, DWORD ms);

  Win32SerialPort& port_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mt19937 dice_;
  std::vector<Watched> watched_;
};

}  // namespace isp
