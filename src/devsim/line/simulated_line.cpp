/*
 * Joins a serial port to a simulated device over one wire, whose nanosecond time is derived from a
 * millisecond clock. Calls that depend on what has arrived first run CatchUp, which moves the wire
 * to the present and puts what the port hears into received_, from where ReadByte takes it. Write
 * hands characters to the wire without moving the clock; WaitReadable and Close are what advance
 * it here. Open records the wire's port epoch, and a later mismatch leaves the port dead until
 * Close and a new Open.
 */
#include "devsim/line/simulated_line.h"

#include <utility>

#include "devsim/line/character_time.h"

namespace isp::devsim {

SimulatedLine::SimulatedLine(LineClock& clock, SimulatedDevice& device, const LineFaults& faults,
                             std::string portName)
    : clock_(clock),
      wire_(device, faults, clock.Now() * kNsPerMs),
      portName_(std::move(portName)) {}

SimulatedLine::SimulatedLine(LineClock& clock, DeviceSeries& series, const LineFaults& faults,
                             std::string portName)
    : clock_(clock),
      wire_(series, faults, clock.Now() * kNsPerMs),
      portName_(std::move(portName)) {}

std::uint64_t SimulatedLine::ClockNs() const {
  return clock_.Now() * kNsPerMs;
}

void SimulatedLine::CatchUp() const {
  wire_.RunTo(ClockNs());
  for (const ToolArrival& a : wire_.TakeArrivals()) {
    // A port that disappeared while open hears nothing more, even once the
    // device is back.
    if (!open_ || a.epoch != epochAtOpen_) continue;
    if (a.noise) {
      received_.push_back(a.value);
    } else if (const auto heard = ReceiveAs(a.value, a.line, toolLine_)) {
      received_.push_back(*heard);
    }
  }
}

void SimulatedLine::PowerCycle() {
  CatchUp();
  wire_.PowerCycle();
}

void SimulatedLine::RunServiceFunction() {
  CatchUp();
  wire_.RunServiceFunction();
}

void SimulatedLine::DamageToolCharacter(std::uint64_t after) {
  wire_.DamageToolCharacter(after);
}

bool SimulatedLine::IsOpen() const {
  CatchUp();
  return Alive();
}

std::optional<LineSetting> SimulatedLine::ToolLine() const {
  if (!open_) return std::nullopt;
  return toolLine_;
}

std::vector<std::string> SimulatedLine::ListPorts() {
  CatchUp();
  if (!wire_.PortPresent()) return {};
  return {portName_};
}

bool SimulatedLine::Open(const std::string& name, std::uint32_t baud, Parity parity) {
  CatchUp();
  if (open_ || name != portName_ || !wire_.PortPresent() || baud == 0) return false;
  open_ = true;
  toolLine_ = {baud, parity};
  epochAtOpen_ = wire_.PortEpoch();
  received_.clear();
  dtr_ = rts_ = false;
  return true;
}

void SimulatedLine::Close() {
  CatchUp();
  if (!open_) return;
  // A dead or idle port closes without costing time. The idle time is rounded up to a whole
  // millisecond: 2,300,000 ns gives 3 ms, where rounding down would stop the clock at 2 ms with
  // the last character still under way.
  if (Alive() && wire_.ToolIdleNs() > ClockNs()) {
    // The last characters leave the port before it closes.
    clock_.AdvanceTo((wire_.ToolIdleNs() + kNsPerMs - 1) / kNsPerMs);
    CatchUp();
  }
  open_ = false;
  received_.clear();
  dtr_ = rts_ = false;
}

bool SimulatedLine::ReadByte(std::uint8_t& b) {
  CatchUp();
  if (!Alive() || received_.empty()) return false;
  b = received_.front();
  received_.pop_front();
  readSinceWait_ = true;
  return true;
}

bool SimulatedLine::Write(const std::uint8_t* data, std::size_t count) {
  CatchUp();
  if (!Alive() || data == nullptr) return false;
  for (std::size_t i = 0; i < count; ++i) wire_.ToolSends(data[i], toolLine_);
  return true;
}

void SimulatedLine::SetDtr(bool on) {
  if (open_) dtr_ = on;
}

void SimulatedLine::SetRts(bool on) {
  if (open_) rts_ = on;
}

bool SimulatedLine::WaitReadable(int ms) {
  CatchUp();
  if (!Alive()) {
    // A dead port still costs the full wait, so a loop polling it keeps the clock moving.
    if (ms > 0) clock_.Advance(static_cast<std::uint64_t>(ms));
    return false;
  }
  if (!received_.empty()) {
    // Reads and clears the flag in one step: the first wait after a read is free, a second without
    // a read between costs 1 ms.
    if (!std::exchange(readSinceWait_, false)) {
      clock_.Advance(1);
      CatchUp();
    }
    return true;
  }
  readSinceWait_ = false;
  for (int waited = 0; waited < ms; ++waited) {
    clock_.Advance(1);
    CatchUp();
    if (!received_.empty()) return true;
  }
  return false;
}

}  // namespace isp::devsim
