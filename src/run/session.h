#pragma once

#include <cstdint>

#include "common/short_string.h"
#include "run/exit_code.h"
#include "seams/operator_interface.h"

namespace isp {

// What the Program handler and the runs share for the whole process: the
// automation asked for on the command line, the outcome so far and the
// choices that outlive a run. One instance, owned by the shell, passed by
// reference.
struct Session {
  // The process exit code: the outcome of the last run.
  ExitCode exitCode = ExitCode::kNoRun;

  // Automation from the command line.
  bool autoMode = false;     // an automatic run is in progress
  bool autoQuit = false;     // FULLAUTO, FULLAUTODEFAULT: end after the run whatever happened
  bool autoDefault = false;  // AUTODEFAULT, FULLAUTODEFAULT: restore default settings unasked
  // The single command-line word RST: every run works in restart mode.
  bool restartArgument = false;
  // A station makes the runs: each is automatic (autoMode), and none ends
  // the program, which the station ends itself.
  bool station = false;
  // Somebody asked the application to end; it does so when the run is over.
  bool endRequested = false;
  // Questions are answered by a policy, not by a person: --yes says Yes to
  // every one, a console without a terminal No. The unattended bounds apply
  // then, as in automation.
  bool nobodyAnswers = false;

  // The program picked by hand in the program dialog; 0: none.
  std::uint16_t chosenProg = 0;
  // "&Manual program select" of the main window is ticked.
  bool manualProgramSelect = false;
  // The port dialog's check boxes.
  PortOptions portOptions;
  // Twelve random bytes made at every click on Program.
  ShortStr runChallenge;
};

}  // namespace isp
