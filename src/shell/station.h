#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/program_handler.h"
#include "shell/run_event_gate.h"
#include "shell/shell_context.h"
#include "shell/station_events.h"
#include "shell/station_tally.h"

namespace isp {

// What the command line asks of a station.
struct StationSettings {
  std::string port;                    // every run's port
  std::optional<std::uint32_t> count;  // the station ends after this many devices
};

// A production station: one device after another on the same port, without
// starting the program again. Each device gets a normal run (a click on
// Program, with its events), automatic as with AUTO but that it does not
// end the program; the runs that reach no device (the entry's
// waits ran out) are not counted, their status lines never shown, and the
// next run looks again. After a run that reached a device the station
// waits until that device no longer answers a presence probe, so that a
// device left on the line is not counted twice. It ends when the program is
// asked to end (Ctrl+C, Escape, the window closed: RequestEnd's rules, so a
// write in progress is finished first), after its count of devices, or when
// the port does not open at its first run, and returns the worst outcome
// of its devices (kOutcomesBestFirst).
class Station {
 public:
  // Asks the line whether a device answers, without a word to anyone:
  // DeviceAnswers in the product.
  using PresenceProbe = std::function<bool()>;

  // The events of the runs reach the front end through `shown`, which the
  // station holds while a run looks for a device.
  Station(ShellContext& shell, ProgramHandler& handler, RunEventGate& shown,
          StationSettings settings, PresenceProbe probe);
  ~Station() { shown_.onOpen = nullptr; }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  void Add(StationEvents& consumer) { consumers_.push_back(&consumer); }

  // The station from the loaded program to its end: the exit code, which
  // it also leaves in the session. Without a loaded program it ends at once
  // with 1.
  ExitCode Run();

  StationPhase Phase() const { return phase_; }
  const StationTally& Tally() const { return tally_; }

  // A run that reaches no device takes at least this long, so that a port
  // that fails at once is not tried without a pause.
  static constexpr std::uint32_t kLookMs = 1000;
  // The pause before each presence probe: a device just restarted is left
  // time to start its program.
  static constexpr std::uint32_t kProbePauseMs = 1000;

 private:
  // One run on the station's port with its events held until it reaches a
  // device.
  RunOutcome Look();
  // Until the device counted last no longer answers, or the end.
  void AwaitRemoval();
  void Count(std::uint64_t runStartMs);
  // Between the runs Program stays inactive and Stop active (it ends the
  // station), and the window may not close: that ends the station too.
  void HoldWindow();
  void EnterPhase(StationPhase phase);
  void TellWaiting();
  void Pause(std::uint32_t ms);
  bool EndRequested() const { return shell_.run.session.endRequested; }
  bool CountReached() const {
    return settings_.count && static_cast<std::uint32_t>(tally_.Count()) >= *settings_.count;
  }
  // The station's clock: the host's ticks, counted past their wrap.
  std::uint64_t NowMs();

  ShellContext& shell_;
  ProgramHandler& handler_;
  RunEventGate& shown_;
  StationSettings settings_;
  PresenceProbe probe_;
  std::vector<StationEvents*> consumers_;
  StationTally tally_;
  StationPhase phase_ = StationPhase::kNextDevice;
  std::uint64_t phaseStartMs_ = 0;
  std::uint64_t nowMs_ = 0;
  std::uint32_t lastTick_ = 0;
};

// The window's status bar line for a station: its counts and what it does.
std::string StationStatusText(StationPhase phase, const StationTally& tally);

}  // namespace isp
