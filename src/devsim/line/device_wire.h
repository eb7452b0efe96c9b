#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "devsim/line/device_series.h"
#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "devsim/line/wire_pipe.h"

namespace isp::devsim {

// A character that reached the tool's end of the wire.
struct ToolArrival {
  std::uint8_t value;
  LineSetting line;     // the settings it was sent with
  bool noise;           // noise has no settings: the tool's port takes it as it is
  std::uint64_t epoch;  // how often the port had disappeared when it arrived
};

// The wire between the tool's port and one simulated device, on a clock
// that its owner moves forward (virtual in the tests, real for the
// pseudo-terminal): characters take their time at the sender's settings, the
// device hears them at its own and ticks every millisecond, its replies come
// back the same way, and the line's faults act on the way. The port can be
// absent: a USB module re-enumerating, or the vanishing-port fault. On a
// wire to a series of devices the far end changes as the series swaps
// them, and while the series has none on the line the tool's characters
// reach nobody and nothing answers; the port stays.
class DeviceWire {
 public:
  DeviceWire(SimulatedDevice& device, const LineFaults& faults, std::uint64_t startNs = 0);
  DeviceWire(DeviceSeries& series, const LineFaults& faults, std::uint64_t startNs = 0);

  // Moves the wire and the device forward to `ns` (never back).
  void RunTo(std::uint64_t ns);
  std::uint64_t NowNs() const { return nowNs_; }

  // The tool's port hands a character to the wire at the current time.
  // Nothing happens while the port is absent.
  void ToolSends(std::uint8_t byte, LineSetting toolLine);
  // What reached the tool's end since the last call, in order.
  std::vector<ToolArrival> TakeArrivals() { return std::exchange(arrivals_, {}); }
  // When the tool's last character will have left its port.
  std::uint64_t ToolIdleNs() const { return toDevice_.IdleNs(); }
  // When the next character reaches either end, if one is on its way.
  std::optional<std::uint64_t> NextArrivalNs() const;

  // Whether the port exists now, and how often it has disappeared so far.
  bool PortPresent() const { return PresentAt(nowNs_); }
  std::uint64_t PortEpoch() const { return epoch_; }

  // At the current time: the device is switched off and on; its operator
  // runs the service function.
  void PowerCycle();
  void RunServiceFunction();
  // The tool's character `after` characters from now arrives damaged.
  void DamageToolCharacter(std::uint64_t after = 0) {
    faults_.DamageLater(WireDirection::kToDevice, after);
  }

  // The device at the far end; on a wire to a series, only while one is on the line.
  SimulatedDevice& Device() { return *device_; }
  // The device on the line now, if any.
  const SimulatedDevice* OnLine() const { return device_; }
  const FaultInjector& Faults() const { return faults_; }
  std::uint64_t CharactersFromTool() const { return fromTool_; }
  std::uint64_t CharactersFromDevice() const { return fromDevice_; }

 private:
  struct Absence {
    std::uint64_t fromNs;
    std::uint64_t untilNs;
  };

  std::uint32_t NowMs() const;
  bool PresentAt(std::uint64_t ns) const;
  void DeliverToDevice();
  void TickDevice();
  void SendDeviceOutput();
  void CollectToolArrivals();
  void WatchPort();

  // Follows the series, if the wire has one: the device on the line may change.
  void FollowSeries();

  SimulatedDevice* device_;
  DeviceSeries* series_ = nullptr;
  LineFaults settings_;
  FaultInjector faults_;
  WirePipe toDevice_;
  WirePipe toTool_;
  std::uint64_t nowNs_;
  std::vector<ToolArrival> arrivals_;
  std::vector<Absence> absences_;
  bool presentBefore_ = true;
  bool vanished_ = false;
  std::uint64_t epoch_ = 0;
  std::uint64_t fromTool_ = 0;
  std::uint64_t fromDevice_ = 0;
};

}  // namespace isp::devsim
