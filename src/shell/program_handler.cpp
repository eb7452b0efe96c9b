#include "shell/program_handler.h"

#include <algorithm>
#include <array>

namespace isp {

namespace {

// How the last line is marked after a run.
enum class Mark : std::uint8_t {
  kNone,
  kUnanswered,  // "?": the run ended in a timed wait
  kAsBefore,    // the run ended before it waited: as the run before it in the click
};

// What the Program handler does with each way a run ends.
struct RunEndRule {
  RunEnd why;
  bool endsTheLoop;  // no further program is tried, whatever the exit code
  bool forgetsPort;  // the next click asks for a port, even after reaching the device
  Mark mark;
};

constexpr std::array kRunEndRules = {
    RunEndRule{RunEnd::kCompleted, false, false, Mark::kNone},
    RunEndRule{RunEnd::kStopped, true, true, Mark::kNone},
    RunEndRule{RunEnd::kChoiceCancelled, true, true, Mark::kAsBefore},
    RunEndRule{RunEnd::kNoSuchProgram, true, false, Mark::kAsBefore},
    RunEndRule{RunEnd::kNoUsableProgram, false, false, Mark::kAsBefore},
    RunEndRule{RunEnd::kPortNotOpened, false, false, Mark::kAsBefore},
    RunEndRule{RunEnd::kWaitRanOut, false, false, Mark::kUnanswered},
    RunEndRule{RunEnd::kPortLost, false, false, Mark::kUnanswered},
    RunEndRule{RunEnd::kBound, false, false, Mark::kNone},
    RunEndRule{RunEnd::kFailed, false, false, Mark::kNone},
};

const RunEndRule& RuleFor(RunEnd why) {
  return *std::find_if(kRunEndRules.begin(), kRunEndRules.end(),
                       [why](const RunEndRule& rule) { return rule.why == why; });
}

// The loop over the programs goes on only while the programs tried so far
// reached nothing: exit code 3, no loader, none picked by hand.
bool LoopEnds(const RunOutcome& outcome) {
  return RuleFor(outcome.why).endsTheLoop || outcome.loaderReached ||
         outcome.exitCode != ExitCode::kNothingWritten || outcome.programChosenByHand;
}

}  // namespace

void ForgetPort(ShellContext& shell) {
  shell.run.ports.ChooseNone();
  shell.window.ShowNoPort();
}

RunOutcome ProgramHandler::IprogramClick() {
  Session& session = shell_.run.session;
  LoadedProgram& program = shell_.run.program;
  Link& link = shell_.run.link;
  WindowState& window = shell_.window;

  window.SetRunInProgress(true);
  window.HideTaskbarButton();
  session.runChallenge.Clear();
  for (std::size_t i = 0; i < kChallengeLength; ++i) {
    session.runChallenge.Append(static_cast<std::uint8_t>(link.host().Random(256)));
  }

  program.progIndex = 0;
  RunOutcome outcome;
  bool unanswered = false;
  do {
    ++program.progIndex;  // 16 bits, wrapping
    outcome = run_();
    if (const Mark mark = RuleFor(outcome.why).mark; mark != Mark::kAsBefore) {
      unanswered = mark == Mark::kUnanswered;
    }
  } while (!LoopEnds(outcome));
  // The programs ran out before one reached the device.
  const ExitCode exitCode =
      outcome.why == RunEnd::kNoSuchProgram ? ExitCode::kNothingWritten : outcome.exitCode;
  session.exitCode = exitCode;

  link.line().RSdone();
  if (unanswered) shell_.run.events.Outcome(Verdict::kNone, "?");
  window.EnableWindow();
  window.AllEnable();
  // After an outcome in which the device was reached the next run keeps its port.
  if (!DeviceReached(exitCode) || RuleFor(outcome.why).forgetsPort) ForgetPort(shell_);
  // FULLAUTO ends the program after the run whatever its outcome, also
  // after a failure that ended the run quietly, before the device was
  // reached; AUTO only after a normal end; a station's run never.
  const bool endedNormally = outcome.why == RunEnd::kCompleted;
  const bool endsProgram = (session.autoMode && endedNormally) || session.autoQuit;
  if (endsProgram && !session.station) session.endRequested = true;
  session.autoMode = false;
  window.ShowTaskbarButton();
  window.SetRunInProgress(false);
  outcome.exitCode = exitCode;
  return outcome;
}

void ProgramHandler::IstopClick() {
  shell_.run.link.control().Stop();
}

}  // namespace isp
