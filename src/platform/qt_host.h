#pragma once

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdint>

#include "seams/host.h"

namespace isp {

// The product's host: a monotonic millisecond clock, a blocking sleep, the Qt
// event loop's pending events, a wait that sleeps in that loop, and a
// generator seeded at start.
class QtHost final : public Host {
 public:
  QtHost();

  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t ms) override;
  // Processes the application's pending events; nothing without an application.
  void ProcessMessages() override;
  // Blocks in the event loop, which wakes for the window, the port's bytes
  // (when the port reads there) and a timer at the deadline. Without an
  // application, or on a port that reads elsewhere, it blocks on the port.
  void WaitForInput(SerialPort* port, std::uint32_t ms) override;
  // [0, below); 0 when below is 0.
  std::uint32_t Random(std::uint32_t below) override;

 private:
  QElapsedTimer clock_;
  QRandomGenerator dice_;
};

}  // namespace isp
