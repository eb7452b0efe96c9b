#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/exit_code.h"

namespace isp {

// One device a station counted: a run that reached the device's loader.
// What a report of the station writes a line from.
struct StationDevice {
  int index = 0;  // 1 for the station's first device
  std::string port;
  ExitCode outcome = ExitCode::kNothingWritten;  // the run's exit code: 3, 4, 5 or 6
  std::uint32_t durationMs = 0;                  // from the run's start to its end
};

// The devices a station has counted, and what they add up to.
class StationTally {
 public:
  void Add(StationDevice device) { devices_.push_back(std::move(device)); }

  const std::vector<StationDevice>& Devices() const { return devices_; }
  int Count() const { return static_cast<int>(devices_.size()); }
  int CountOf(ExitCode outcome) const;
  // Written, or the same: the device holds the program.
  int Good() const { return CountOf(ExitCode::kWritten) + CountOf(ExitCode::kSame); }
  // The worst outcome; 3 (nothing written) when no device was counted.
  ExitCode Worst() const;
  // The median of the devices' run times; 0 without a device.
  std::uint32_t MedianMs() const;

 private:
  std::vector<StationDevice> devices_;
};

// "3 devices: 2 written, 1 the same, 0 failed", where failed is every
// device that does not hold the program now.
std::string CountsText(const StationTally& tally);

// What the station says at its end, a line each: the devices with every
// outcome's count, then the yield ((written + the same) / devices), the
// devices per hour over `elapsedMs` (the station's whole time) and the
// median time per device.
std::vector<std::string> SummaryLines(const StationTally& tally, std::uint64_t elapsedMs);

}  // namespace isp
