#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "seams/host.h"
#include "win32/win32_serial_port.h"

namespace isp {

// The product's host on Windows: a monotonic millisecond clock, a blocking
// sleep, and waits that sleep on the serial port's read event together with
// the events the program watches (such as the console's end request),
// whichever comes first.
//
// For the console the waits block in WaitForMultipleObjects and there are no
// window messages. Once the program has a window, the waits block in
// MsgWaitForMultipleObjectsEx on the same handles, so that a message (a click
// on Stop, Escape) wakes them too and is handled at once.
class Win32Host final : public Host {
 public:
  // `port` is the system's port beneath whatever wraps it (the wire trace):
  // a wait for input blocks on its read.
  explicit Win32Host(Win32SerialPort& port);

  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t ms) override;
  // The window's pending messages, once there is a window. The watched
  // events are handled in the waits, which every loop of a run turns at
  // least once a slice of its countdown. For the console nothing is asked of
  // the system, since the loops call this between all their reads. Nor for
  // a window whose queue was found empty less than kQueueFreshMs ago: a
  // wait's slices call this just before they wait, and the wait itself
  // wakes for a message and handles it, so a second look would only cost
  // (under Wine each look is a request to its server).
  void ProcessMessages() override;
  // Blocks until a byte came, a watched event was signalled (and handled) or
  // `ms` passed. `port` null: no port is open; only the events end the wait.
  void WaitForInput(SerialPort* port, std::uint32_t ms) override;
  std::uint32_t Random(std::uint32_t below) override;

  // Calls `onSignalled` in every later wait that finds `event` signalled,
  // also a wait of 0 ms. An auto-reset event, so that one signal is handled
  // once. The host does not own the event; it must outlive the watch.
  void Watch(HANDLE event, std::function<void()> onSignalled);
  void Unwatch(HANDLE event);

  // From now on the thread's window messages are handled in every wait and
  // in ProcessMessages.
  void HandleWindowMessages() { windowMessages_ = true; }

 private:
  struct Watched {
    HANDLE event;
    std::function<void()> onSignalled;
  };

  // Waits at most `ms` for `portEvent` (null: none) or a watched event and
  // handles the watched one that ended the wait.
  void Block(HANDLE portEvent, DWORD ms);

  static constexpr std::uint32_t kQueueFreshMs = 10;

  Win32SerialPort& port_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mt19937 dice_;
  std::vector<Watched> watched_;
  bool windowMessages_ = false;
  // When the window's queue was last found empty (handled, or a wait ended
  // without a message), if it was.
  std::optional<std::uint32_t> queueEmptyAt_;
};

}  // namespace isp
