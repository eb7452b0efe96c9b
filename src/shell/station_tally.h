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

// The outcomes from best to worst, by what they leave in the devices. A
// station ends with the worst of its devices' outcomes. "The same" ranks
// below "written": 6 says that every device was written and verified,
// which one device that already held the program makes untrue, while 5
// (the device holds this program) stays true of every device. A device
// that was never written (3) still runs the program it had; one left half
// written (4) may run none, so it is the worst of all. The port that did
// not open and the missing program end a station before any device.
inline constexpr ExitCode kOutcomesBestFirst[] = {
    ExitCode::kWritten,    ExitCode::kSame,      ExitCode::kNothingWritten,
    ExitCode::kPortFailed, ExitCode::kNoProgram, ExitCode::kNotCompleted,
};

// The worse of two outcomes; a code outside the order counts as the worst.
ExitCode WorseOutcome(ExitCode a, ExitCode b);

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
