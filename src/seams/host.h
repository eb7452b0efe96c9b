#pragma once

#include <cstdint>

namespace isp {

class SerialPort;

// The machine around the core: its clock, its message loop and its dice.
// The product's host runs the Qt event loop; the tests' virtual clock host
// advances time only when the code waits.
class Host {
 public:
  virtual ~Host() = default;
  // Milliseconds since some start, wrapping at 2^32.
  virtual std::uint32_t TickCount() = 0;
  // A blocking pause (no messages are processed).
  virtual void Sleep(std::uint32_t ms) = 0;
  // Lets the window handle its pending messages (Stop, Escape, painting).
  virtual void ProcessMessages() = 0;
  // Blocks until the first of: a byte can be read from `port` (null when no
  // port is open), a message for the window came (and was handled, as by
  // ProcessMessages), or `ms` milliseconds passed. Waits sleep here, so that
  // a wait costs no CPU and still sees a byte or Stop at once.
  virtual void WaitForInput(SerialPort* port, std::uint32_t ms) = 0;
  // A pseudo-random number in [0, below).
  virtual std::uint32_t Random(std::uint32_t below) = 0;
};

}  // namespace isp
