#pragma once

#include <optional>
#include <ostream>

#include "console/console_status.h"
#include "shell/end_request.h"
#include "shell/station.h"

namespace isp {

// A station on the console: while it waits, one line that says so (redrawn
// in place with the time waited on a terminal, written once otherwise);
// after each device its counts; at its end the summary. The runs' own lines
// come from the console's status in between.
class ConsoleStation final : public StationEvents {
 public:
  ConsoleStation(std::ostream& out, ConsoleStatus& status, bool terminal)
      : out_(out), status_(status), terminal_(terminal) {}

  void Waiting(StationPhase phase, std::uint64_t waitedMs) override;
  void DeviceFound() override;
  void DeviceCounted(const StationDevice& device, const StationTally& tally) override;
  void Ended(const StationTally& tally, std::uint64_t elapsedMs, ExitCode exitCode) override;

 private:
  // Takes the waiting line off a terminal; the cursor is then at its start.
  void EraseWaitingLine();

  std::ostream& out_;
  ConsoleStatus& status_;
  bool terminal_;
  // The phase whose waiting line was written last; none after a device was
  // found, so that the next wait is written again.
  std::optional<StationPhase> shownPhase_;
  bool lineDrawn_ = false;  // a terminal's waiting line is on the screen
};

// Only a station's summary, on `out` at its end: the window leaves it on
// its standard output for the script that started it.
class StationSummaryWriter final : public StationEvents {
 public:
  explicit StationSummaryWriter(std::ostream& out) : out_(out) {}
  void Ended(const StationTally& tally, std::uint64_t elapsedMs, ExitCode exitCode) override;

 private:
  std::ostream& out_;
};

// The console's session as a station: the start-up, the program carried,
// the station, then the exit code, which it returns.
ExitCode RunConsoleStation(ShellContext& shell, Station& station, ConsoleStatus& status,
                           std::ostream& out);

// A request to end the program during a station (Ctrl+C, SIGTERM, SIGHUP),
// as RequestEnd takes it, with a notice on `err` of when the station ends.
void ConsoleStationEndRequest(ShellContext& shell, ProgramHandler& handler, std::ostream& err);

}  // namespace isp
