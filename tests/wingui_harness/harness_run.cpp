/*
 * Plays one programming run through the real link, session and event objects, with timed waits in
 * place of device traffic. Each step announces itself, pauses and reports its outcome; a pause
 * that is cut short makes every caller return at once. The exit code is set ahead of the stage it
 * describes, so an early return leaves the right one behind.
 */
#include "harness_run.h"

namespace isp::wingui {

namespace {

// Progress goes from 0 to 128, which makes 129 reports with 128 pauses between them: at 40 ms a
// block, about 5.1 seconds.
constexpr int kBlocks = 128;
constexpr std::uint32_t kEntryWaitMs = 6000;

// Waits `ms` as the run's timed waits do. True when the wait ran its course;
// false when it was stopped or (with `timesOut`) ran out as a wait for a
// reply that never comes.
bool Pause(Link& link, std::uint32_t ms, bool timesOut = false) {
  // A timed wait ends when its countdown falls below the floor.
  const WaitEnd end = link.WaitUntil(ms + RunControl::kWaitFloorMs, [] { return false; });
  if (end == WaitEnd::kAborted) return false;
  if (timesOut) {
    link.control().RunOut();
    return false;
  }
  link.control().Disarm();
  return true;
}

// A port already chosen skips the dialog. A cancelled dialog or an empty name leaves no port
// chosen, marks the run as stopped and ends it before the exit code reaches kNothingWritten.
bool ChoosePort(HarnessRunParts& p) {
  if (!p.link.line().ChosenPort().str().empty()) return true;
  PortRequest request;
  request.current = p.session.portOptions;
  const auto choice = p.op.ChoosePort(request);
  if (!choice || choice->port.empty()) {
    p.session.manualProgramSelect = false;
    p.ports.ChooseNone();
    p.link.control().MarkStopped();
    return false;
  }
  p.session.portOptions = choice->options;
  p.link.line().SetChosenPort(ShortStr(choice->port));
  return true;
}

// False means the pause was stopped: no outcome is reported and the caller must return.
bool Step(HarnessRunParts& p, StepKind kind, const char* text, std::uint32_t ms,
          const char* word = "ok") {
  p.events.StepBegun(kind, text);
  if (!Pause(p.link, ms)) return false;
  p.events.Outcome(Verdict::kOk, word);
  return true;
}

void RunSteps(HarnessRunParts& p) {
  p.window.AllDisable(p.session.autoMode);
  p.session.contactFlag = false;
  p.loader.OpenFile(p.program, "", 0);
  // A device type of 0 after loading means there is no program to write, so the run ends before it
  // asks for a port.
  if (p.program.devType == 0) {
    p.session.exitCode = ExitCode::kNoProgram;
    return;
  }
  if (!ChoosePort(p)) return;
  p.events.PortInUse(p.link.line().ChosenPort().str());
  p.session.exitCode = ExitCode::kNothingWritten;
  p.events.StepBegun(StepKind::kEntry, "Starting ISP mode");
  // The silent device waits 6000 ms and then counts as timed out, so the run returns here with
  // kNothingWritten; the others answer after 1200 ms.
  if (!Pause(p.link, p.device == HarnessDevice::kSilent ? kEntryWaitMs : 1200,
             p.device == HarnessDevice::kSilent)) {
    return;
  }
  p.session.contactFlag = true;
  p.events.Outcome(Verdict::kOk, "ok");
  if (!Step(p, StepKind::kLoaderVersion, "ISP module version: 1.06", 300)) return;
  if (!Step(p, StepKind::kHardwareVersion, "Device:  LCD keypad v1.05 2026-06-01", 300, "")) return;
  if (!Step(p, StepKind::kFileVersion, "File:    LCD keypad v1.06 2026-12-15", 300, "")) return;
  if (!Step(p, StepKind::kComparison, "Comparing", 600, "new")) return;
  // Set before the question, so answering no, a stop while writing and a failed verification all
  // end with kNotCompleted. Only the last step replaces it.
  p.session.exitCode = ExitCode::kNotCompleted;
  if (!p.session.autoMode && !p.op.AskUser("Continue ?", AskKind::kConfirmation)) return;

  // The write cycle: no Stop, no input.
  p.link.control().EnterPhase(RunPhase::kWriting);
  p.window.AllDisable(true);
  p.window.DisableWindow();
  if (!Step(p, StepKind::kErase, "Erasing", 500) ||
      !Step(p, StepKind::kBlankCheck, "Blank checking", 500))
    return;
  p.events.StepBegun(StepKind::kProgramming, "Programming");
  // The extra turn at 128 reports the full bar and does not pause.
  for (int block = 0; block <= kBlocks; ++block) {
    p.events.Progress(block, kBlocks);
    if (block < kBlocks && !Pause(p.link, p.blockMs)) return;
  }
  p.events.Outcome(Verdict::kOk, "ok");
  p.events.StepBegun(StepKind::kVerification, "Verifying");
  if (!Pause(p.link, 800)) return;
  if (p.device == HarnessDevice::kFailsVerify) {
    p.events.Outcome(Verdict::kFailure, "error");
    return;
  }
  p.events.Outcome(Verdict::kOk, "ok");
  p.link.control().EnterPhase(RunPhase::kEndSequence);
  if (!Step(p, StepKind::kRestart, "Restarting", 400)) return;
  p.events.StepBegun(StepKind::kResult, "");
  p.events.Outcome(Verdict::kSuccess, "program successfully updated");
  p.session.exitCode = ExitCode::kWritten;
  // Reached only after success: an automatic run that fails or is stopped does not ask the program
  // to quit here.
  if (p.session.autoMode) p.session.quitWhenDone = true;
}

}  // namespace

// RunSteps returns from many places and in different phases, so the return to idle is made here,
// once for all of them.
void HarnessRun(HarnessRunParts& p) {
  p.link.control().EnterPhase(RunPhase::kBeforeWriting);
  RunSteps(p);
  p.link.control().EnterPhase(RunPhase::kIdle);
}

}  // namespace isp::wingui
