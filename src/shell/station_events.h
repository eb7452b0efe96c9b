#pragma once

#include <cstdint>

#include "run/exit_code.h"
#include "shell/station_tally.h"

namespace isp {

// What a station is doing.
enum class StationPhase : std::uint8_t {
  kNextDevice,  // runs look for the next device on the line
  kRemoval,     // the device counted last still answers: it has to be taken off
  kNoPort,      // the port did not open (an adapter pulled out): trying again
  kDevice,      // a run works on a device
  kEnded,
};

// What a station tells its front end, and a report of the station, besides
// the events of its runs. Every event has a default that ignores it.
class StationEvents {
 public:
  virtual ~StationEvents() = default;
  // The station waits in `phase`, which began `waitedMs` ago; told again
  // after every look, so that a terminal can redraw its waiting line.
  virtual void Waiting(StationPhase /*phase*/, std::uint64_t /*waitedMs*/) {}
  // A run has reached a device: the run's status lines follow.
  virtual void DeviceFound() {}
  // A device was counted; `tally` includes it.
  virtual void DeviceCounted(const StationDevice& /*device*/, const StationTally& /*tally*/) {}
  // The station has ended with `exitCode` after `elapsedMs`.
  virtual void Ended(const StationTally& /*tally*/, std::uint64_t /*elapsedMs*/,
                     ExitCode /*exitCode*/) {}
};

}  // namespace isp
