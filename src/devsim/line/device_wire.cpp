/*
 * Moves characters between the tool and a simulated device on one nanosecond clock. RunTo steps
 * from event to event: tool characters go through the fault injector and a pipe to the device,
 * whose output is fetched after each call into it and sent back through the same injector and a
 * second pipe. What reaches the tool while the port is present gathers in one list, together with
 * noise. Ticks also follow the device series and the port's absences.
 */
#include "devsim/line/device_wire.h"

#include <algorithm>
#include <limits>

#include "devsim/line/character_time.h"

namespace isp::devsim {

namespace {

constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();

}  // namespace

DeviceWire::DeviceWire(SimulatedDevice& device, const LineFaults& faults, std::uint64_t startNs)
    : device_(&device), settings_(faults), faults_(faults), nowNs_(startNs) {}

DeviceWire::DeviceWire(DeviceSeries& series, const LineFaults& faults, std::uint64_t startNs)
    : device_(series.OnLine()),
      series_(&series),
      settings_(faults),
      faults_(faults),
      nowNs_(startNs) {}

std::uint32_t DeviceWire::NowMs() const {
  return static_cast<std::uint32_t>(nowNs_ / kNsPerMs);
}

// The start belongs to the absence and the end does not: with one from 5 ms to 8 ms the port is
// back at exactly 8 ms.
bool DeviceWire::PresentAt(std::uint64_t ns) const {
  return std::none_of(absences_.begin(), absences_.end(),
                      [ns](const Absence& a) { return ns >= a.fromNs && ns < a.untilNs; });
}

void DeviceWire::RunTo(std::uint64_t ns) {
  // Characters reach the device at their own times; between them the device
  // ticks on every millisecond boundary.
  while (nowNs_ < ns) {
    // The boundary strictly after now: from 2.5 ms it is 3 ms, and from exactly 3 ms it is 4 ms,
    // so the loop moves on.
    const std::uint64_t nextTickNs = (nowNs_ / kNsPerMs + 1) * kNsPerMs;
    const auto arrival = toDevice_.NextArrivalNs();
    if (arrival && *arrival <= std::min(ns, nextTickNs)) {
      // An arrival time already passed must not turn the clock back.
      nowNs_ = std::max(nowNs_, *arrival);
      CollectToolArrivals();
      DeliverToDevice();
      continue;
    }
    nowNs_ = std::min(ns, nextTickNs);
    CollectToolArrivals();
    if (nowNs_ == nextTickNs) TickDevice();
  }
  CollectToolArrivals();
}

void DeviceWire::ToolSends(std::uint8_t byte, LineSetting toolLine) {
  if (!PortPresent()) return;
  // Counted before the faults act, so a character the wire loses still counts as tool activity for
  // the series.
  ++fromTool_;
  toDevice_.Send(faults_.Pass(byte, WireDirection::kToDevice), toolLine, nowNs_);
}

std::optional<std::uint64_t> DeviceWire::NextArrivalNs() const {
  const auto a = toDevice_.NextArrivalNs();
  const auto b = toTool_.NextArrivalNs();
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

void DeviceWire::PowerCycle() {
  if (device_ == nullptr) return;
  device_->PowerOn(NowMs());
  SendDeviceOutput();
}

void DeviceWire::RunServiceFunction() {
  if (device_ == nullptr) return;
  device_->RunServiceFunction(NowMs());
  SendDeviceOutput();
}

void DeviceWire::DeliverToDevice() {
  // Characters are taken even with no device on the line, so they cannot wait in the pipe for the
  // next one.
  while (const auto c = toDevice_.TakeArrived(nowNs_)) {
    // Nobody on the line: the character is lost.
    if (device_ == nullptr) continue;
    device_->Receive(c->value, c->line, NowMs());
    SendDeviceOutput();
    WatchPort();
  }
}

void DeviceWire::FollowSeries() {
  if (series_ == nullptr || !series_->Follow(NowMs(), fromTool_)) return;
  device_ = series_->OnLine();
  // A device switched on as it was put on may already have something to say.
  SendDeviceOutput();
}

void DeviceWire::TickDevice() {
  // Comes first, so that a device put on now gets its tick in the same millisecond.
  FollowSeries();
  if (device_ != nullptr) {
    device_->Tick(NowMs());
    SendDeviceOutput();
    for (const PortGone& gone : device_->TakePortGone()) {
      // Widened to 64 bits before adding and multiplying, so neither step overflows 32 bits.
      absences_.push_back({std::uint64_t{gone.atMs} * kNsPerMs,
                           (std::uint64_t{gone.atMs} + gone.forMs) * kNsPerMs});
    }
  }
  WatchPort();
  if (PortPresent()) {
    for (std::uint8_t b : faults_.NoiseDue(NowMs())) arrivals_.push_back({b, {}, true, epoch_});
  }
}

void DeviceWire::SendDeviceOutput() {
  if (device_ == nullptr) return;
  for (const WireByte& b : device_->TakeOutput()) {
    ++fromDevice_;
    toTool_.Send(faults_.Pass(b.value, WireDirection::kToTool), b.line, nowNs_);
  }
}

void DeviceWire::CollectToolArrivals() {
  while (const auto c = toTool_.TakeArrived(nowNs_)) {
    // Judged by the character's own arrival time; one that arrives during an absence is dropped.
    if (PresentAt(c->arriveNs)) arrivals_.push_back({c->value, c->line, false, epoch_});
  }
}

void DeviceWire::WatchPort() {
  const auto& vanishAfter = settings_.vanishAfterCommands;
  // The accepted count stays at or above the limit afterwards, so the flag keeps the absence from
  // being added again.
  if (vanishAfter && !vanished_ && device_ != nullptr &&
      device_->Loader().AcceptedCommands() >= *vanishAfter) {
    vanished_ = true;
    absences_.push_back({nowNs_, kForever});
  }
  const bool present = PortPresent();
  // Counts only the change from present to absent, not each look at an absent port.
  if (presentBefore_ && !present) ++epoch_;
  presentBefore_ = present;
  std::erase_if(absences_, [this](const Absence& a) { return a.untilNs <= nowNs_; });
}

}  // namespace isp::devsim
