/*
 * Puts a station's waiting, counts and summary on a stream that the run's status lines use too. A
 * terminal gets one waiting line redrawn in place; any other output gets a phase's words once.
 * Both writers share one cursor, so a drawn waiting line is erased and an open status line ended
 * before counts or a summary follow. The free functions run the station inside a console session
 * and answer a request to end it.
 */
#include "console/console_station.h"

#include <array>

#include "console/console_front_end.h"

namespace isp {

namespace {

// The waiting line's words, by StationPhase (a device found or the end
// show none).
constexpr std::array<const char*, 3> kWaitingWords = {
    "Station: waiting for the next device",
    "Station: waiting for the device to be removed",
    "Station: the port did not open; trying again",
};

constexpr std::uint64_t kMsPerSecond = 1000;

void WriteSummary(std::ostream& out, const StationTally& tally, std::uint64_t elapsedMs) {
  for (const std::string& line : SummaryLines(tally, elapsedMs)) out << line << "\n";
  out << std::flush;
}

}  // namespace

void ConsoleStation::Waiting(StationPhase phase, std::uint64_t waitedMs) {
  const auto index = static_cast<std::size_t>(phase);
  // Phases past the third have no words and leave the output and the state as they are.
  if (index >= kWaitingWords.size()) return;
  if (!terminal_) {
    if (shownPhase_ == phase) return;
    status_.BreakLine();
    out_ << kWaitingWords[index] << "\n" << std::flush;
    shownPhase_ = phase;
    return;
  }
  if (!lineDrawn_) status_.BreakLine();
  // The escape clears the rest of the line, so a shorter text leaves no tail of a longer one.
  // Seconds are rounded down: 2500 ms shows as 2 s.
  out_ << "\r\x1b[K" << kWaitingWords[index] << " (" << waitedMs / kMsPerSecond << " s)"
       << std::flush;
  lineDrawn_ = true;
  shownPhase_ = phase;
}

void ConsoleStation::EraseWaitingLine() {
  if (!lineDrawn_) return;
  out_ << "\r\x1b[K" << std::flush;
  lineDrawn_ = false;
}

void ConsoleStation::DeviceFound() {
  EraseWaitingLine();
  shownPhase_.reset();
}

void ConsoleStation::DeviceCounted(const StationDevice&, const StationTally& tally) {
  EraseWaitingLine();
  status_.BreakLine();
  out_ << "Station: " << CountsText(tally) << "\n" << std::flush;
}

void ConsoleStation::Ended(const StationTally& tally, std::uint64_t elapsedMs, ExitCode) {
  EraseWaitingLine();
  status_.BreakLine();
  WriteSummary(out_, tally, elapsedMs);
}

void StationSummaryWriter::Ended(const StationTally& tally, std::uint64_t elapsedMs, ExitCode) {
  WriteSummary(out_, tally, elapsedMs);
}

ExitCode RunConsoleStation(ShellContext& shell, Station& station, ConsoleStatus& status,
                           std::ostream& out) {
  return RunConsoleSession(shell, status, out, [&station](bool) { station.Run(); });
}

void ConsoleStationEndRequest(ShellContext& shell, ProgramHandler& handler, std::ostream& err) {
  // The request is made before the notice, because its effect decides which of the two texts is
  // true.
  const bool afterRun = RequestEnd(shell, handler) == EndRequestEffect::kEndsAfterRun;
  err << (afterRun ? "\nisp: the run is writing or restarting the device and cannot be stopped "
                     "now; the station ends after it\n"
                   : "\nisp: ending the station\n")
      << std::flush;
}

}  // namespace isp
