#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "devsim/line/simulated_device.h"

namespace isp::devsim {

// When the operator of a series swaps its devices.
struct SeriesTiming {
  // A device the tool has restarted stays on the line this long.
  std::uint32_t stayMs = 0;
  // A device whose loader has run and that then hears nothing from the tool
  // this long is taken off too (a run that left it in its loader).
  std::uint32_t idleMs = 10000;
  // The line stays empty this long before the next device is put on.
  std::uint32_t gapMs = 1500;
};

// The devices a production station updates one after another at one port.
// The operator takes a device off the line once the tool's restart command
// has sent it back to its program (after `stayMs`), or once it has been
// left alone (`idleMs`), and puts the next one on after `gapMs`, in the
// order of the setups; the last device stays on the line. The series
// decides from its devices and the line alone, never from what the tool
// meant. A device is made from its setup when it is put on the line: the
// first at once, as its owner then sets it up; the later ones switched on
// as they are put on when `switchOnNext`, otherwise running their program.
class DeviceSeries {
 public:
  // Throws std::invalid_argument for no setup, or a setup the device refuses.
  DeviceSeries(std::vector<DeviceSetup> setups, SeriesTiming timing, bool switchOnNext);

  // The device on the line now; none while the line is empty.
  SimulatedDevice* OnLine() { return onLine_; }
  // Brings the series to `nowMs`, when the tool has sent `toolCharacters`
  // characters so far. True when the device on the line changed.
  bool Follow(std::uint32_t nowMs, std::uint64_t toolCharacters);

  // Every device that has been on the line, in order.
  const std::deque<SimulatedDevice>& Devices() const { return devices_; }
  bool MoreToCome() const { return devices_.size() < setups_.size(); }

 private:
  // What the series has seen of the device on the line.
  struct Watch {
    bool loaderRan = false;
    std::optional<std::uint32_t> restartedAtMs;
    std::uint64_t toolCharacters = 0;
    std::optional<std::uint32_t> lastHeardAtMs;
  };

  bool TakeOffDue(std::uint32_t nowMs, std::uint64_t toolCharacters);
  void PutOnNext(std::uint32_t nowMs, std::uint64_t toolCharacters);

  std::vector<DeviceSetup> setups_;
  SeriesTiming timing_;
  bool switchOnNext_;
  std::deque<SimulatedDevice> devices_;  // stable addresses as it grows
  SimulatedDevice* onLine_ = nullptr;
  Watch watch_;
  std::uint32_t nextAtMs_ = 0;
};

}  // namespace isp::devsim
