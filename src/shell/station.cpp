#include "shell/station.h"

#include <array>
#include <tuple>
#include <utility>

namespace isp {

namespace {

// What the station does, in words, by StationPhase.
constexpr std::array<const char*, 5> kPhaseWords = {
    "waiting for the next device",
    "waiting for the device to be removed",
    "the port did not open: trying again",
    "updating a device",
    "ended",
};

// The ends of a run after which the station cannot go on: the operator
// cancelled a dialog of the run, or the package has no program to write.
bool EndsTheStation(RunEnd why) {
  return why == RunEnd::kChoiceCancelled || why == RunEnd::kNoUsableProgram;
}

}  // namespace

Station::Station(ShellContext& shell, ProgramHandler& handler, RunEventGate& shown,
                 StationSettings settings, PresenceProbe probe)
    : shell_(shell),
      handler_(handler),
      shown_(shown),
      settings_(std::move(settings)),
      probe_(std::move(probe)) {
  shown_.onOpen = [this] {
    EnterPhase(StationPhase::kDevice);
    for (StationEvents* c : consumers_) c->DeviceFound();
  };
}

std::uint64_t Station::NowMs() {
  const std::uint32_t tick = shell_.run.link.host().TickCount();
  nowMs_ += tick - lastTick_;  // unsigned: right across the wrap
  lastTick_ = tick;
  return nowMs_;
}

ExitCode Station::Run() {
  Session& session = shell_.run.session;
  if (shell_.run.program.progFile.empty()) {
    session.exitCode = ExitCode::kNoProgram;
    return session.exitCode;
  }
  lastTick_ = shell_.run.link.host().TickCount();
  const std::uint64_t startMs = NowMs();
  bool portOpened = false;
  // What ended the station besides its devices' outcomes.
  std::optional<ExitCode> cut;
  EnterPhase(StationPhase::kNextDevice);
  while (!EndRequested()) {
    HoldWindow();
    TellWaiting();
    const std::uint64_t lookStartMs = NowMs();
    const RunOutcome outcome = Look();
    if (outcome.loaderReached) {
      portOpened = true;
      Count(lookStartMs);
      if (EndRequested() || CountReached()) break;
      AwaitRemoval();
      EnterPhase(StationPhase::kNextDevice);
      continue;
    }
    if (EndsTheStation(outcome.why)) {
      if (outcome.why == RunEnd::kNoUsableProgram) cut = ExitCode::kNoProgram;
      break;
    }
    const bool portFailed = outcome.why == RunEnd::kPortNotOpened;
    // A port that never opened is a wrong port, not an adapter pulled out.
    if (portFailed && !portOpened) {
      cut = ExitCode::kPortFailed;
      break;
    }
    portOpened = portOpened || !portFailed;
    EnterPhase(portFailed ? StationPhase::kNoPort : StationPhase::kNextDevice);
    const std::uint64_t lookedMs = NowMs() - lookStartMs;
    if (lookedMs < kLookMs) Pause(static_cast<std::uint32_t>(kLookMs - lookedMs));
  }

  ExitCode exitCode = tally_.Worst();
  if (cut) exitCode = WorseOutcome(exitCode, *cut);
  session.exitCode = exitCode;
  shown_.Drop();
  phase_ = StationPhase::kEnded;
  shell_.window.SetRunInProgress(false);
  const std::uint64_t elapsedMs = NowMs() - startMs;
  for (StationEvents* c : consumers_) c->Ended(tally_, elapsedMs, exitCode);
  return exitCode;
}

RunOutcome Station::Look() {
  shown_.Hold();
  // Nobody is asked to continue, and the unattended bounds apply: a
  // question would hold up the devices after it.
  shell_.run.session.station = true;
  shell_.run.session.autoMode = true;
  shell_.run.link.line().SetChosenPort(ShortStr(settings_.port));
  const RunOutcome outcome = handler_.IprogramClick();
  // The click forgot the port of a run that reached nothing: the status bar
  // keeps showing the station's.
  shell_.window.PortInUse(settings_.port);
  if (!outcome.loaderReached) shown_.Drop();
  return outcome;
}

void Station::Count(std::uint64_t runStartMs) {
  StationDevice device;
  device.index = tally_.Count() + 1;
  device.port = settings_.port;
  device.outcome = shell_.run.session.exitCode;
  device.durationMs = static_cast<std::uint32_t>(NowMs() - runStartMs);
  tally_.Add(device);
  for (StationEvents* c : consumers_) c->DeviceCounted(device, tally_);
}

void Station::AwaitRemoval() {
  EnterPhase(StationPhase::kRemoval);
  for (;;) {
    HoldWindow();
    TellWaiting();
    Pause(kProbePauseMs);
    if (EndRequested() || !probe_()) return;
  }
}

void Station::HoldWindow() {
  shell_.window.SetRunInProgress(true);
  shell_.window.AllDisable(false);
}

void Station::EnterPhase(StationPhase phase) {
  if (phase == phase_ && phase != StationPhase::kDevice) return;
  phase_ = phase;
  phaseStartMs_ = NowMs();
}

void Station::TellWaiting() {
  const std::uint64_t waitedMs = NowMs() - phaseStartMs_;
  for (StationEvents* c : consumers_) c->Waiting(phase_, waitedMs);
}

void Station::Pause(std::uint32_t ms) {
  // The link's pause lets the window work and ends at once on a stop.
  std::ignore = shell_.run.link.Pause(ms);
}

std::string StationStatusText(StationPhase phase, const StationTally& tally) {
  return "Station: " + CountsText(tally) + " - " + kPhaseWords[static_cast<std::size_t>(phase)];
}

}  // namespace isp
