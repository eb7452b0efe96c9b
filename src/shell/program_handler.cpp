#include "shell/program_handler.h"

namespace isp {

bool ProgramHandler::LoopEnds() const {
  const Session& session = shell_.run.session;
  return shell_.run.link.control().Stopped() || session.contactFlag ||
         session.exitCode != ExitCode::kNothingWritten || shell_.run.program.progIndex == 0 ||
         session.chosenProg != 0 || shell_.run.program.devType == 0;
}

void ProgramHandler::IprogramClick() {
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
  do {
    ++program.progIndex;  // 16 bits, wrapping
    run_();
  } while (!LoopEnds());
  if (!link.control().Stopped() && program.progIndex == 0) {
    session.exitCode = ExitCode::kNothingWritten;
  }

  link.line().RSdone();
  // A wait that ran out leaves its countdown armed; Stop disarms it.
  if (link.control().Armed()) shell_.run.events.Outcome(Verdict::kNone, "?");
  window.EnableWindow();
  window.AllEnable();
  // FULLAUTO ends the program after the run whatever its outcome, also
  // after a failure that ended the run quietly, before the device was reached.
  if (session.quitWhenDone || session.autoQuit) session.endRequested = true;
  session.autoMode = false;
  window.ShowTaskbarButton();
  window.SetRunInProgress(false);
}

void ProgramHandler::IstopClick() {
  shell_.run.link.control().Stop();
}

}  // namespace isp
