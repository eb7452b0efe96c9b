#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "devsim/line/line_clock.h"
#include "seams/host.h"
#include "seams/serial_port.h"

namespace isp::testkit {

// A host whose clock moves only when the code waits: Sleep advances it, and
// so does waiting on a fake serial port. Message turns run the actions that
// are due, which is how a test presses Stop at a chosen moment.
class VirtualClockHost : public Host, public devsim::LineClock {
 public:
  explicit VirtualClockHost(std::uint64_t start = 0) : now_(start) {}

  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(now_); }
  void Sleep(std::uint32_t ms) override {
    sleeps.push_back(ms);
    Advance(ms);
  }
  void ProcessMessages() override {
    ++messageTurns;
    while (!actions_.empty() && actions_.begin()->first <= now_) {
      auto action = std::move(actions_.begin()->second);
      actions_.erase(actions_.begin());
      action();
    }
  }
  // While the code waits the clock moves in steps of at most 4 ms: the
  // actions a test schedules stand for the window's messages, and each runs
  // at the first message turn at or after its time, at most a step late.
  void WaitForInput(SerialPort* port, std::uint32_t ms) override {
    const std::uint32_t step = std::min(ms, kWaitStepMs);
    if (port != nullptr) {
      port->WaitReadable(static_cast<int>(step));
    } else {
      Sleep(step);
    }
  }
  // A fixed sequence, so every run of a test draws the same numbers.
  std::uint32_t Random(std::uint32_t below) override {
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 7;
    randomState_ ^= randomState_ << 17;
    return below == 0 ? 0 : static_cast<std::uint32_t>(randomState_ % below);
  }

  // Virtual time in ms; TickCount is its low 32 bits.
  std::uint64_t Now() const override { return now_; }
  void Advance(std::uint64_t ms) override { now_ += ms; }
  void AdvanceTo(std::uint64_t time) override {
    if (time > now_) now_ = time;
  }
  // Runs `action` at the first message turn at or after `time`.
  void At(std::uint64_t time, std::function<void()> action) {
    actions_.emplace(time, std::move(action));
  }

  static constexpr std::uint32_t kWaitStepMs = 4;

  std::vector<std::uint32_t> sleeps;  // every Sleep, in order
  int messageTurns = 0;

 private:
  std::uint64_t now_;
  std::uint64_t randomState_ = 0x9E3779B97F4A7C15ull;
  std::multimap<std::uint64_t, std::function<void()>> actions_;
};

}  // namespace isp::testkit
