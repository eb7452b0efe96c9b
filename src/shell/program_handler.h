#pragma once

#include <functional>

#include "run/run_outcome.h"
#include "shell/shell_context.h"

namespace isp {

// One programming run: the product passes the run driver, the tests a
// stand-in that returns the outcome a run would.
using RunFunction = std::function<RunOutcome()>;

// The next run asks for a port: none is chosen, and the status bar shows none.
void ForgetPort(ShellContext& shell);

// The Program and Stop handlers. A click on Program
// tries the programs of the package in turn until one reaches the device,
// then turns the last run's outcome (and nothing else the run left) into the
// exit code, the window state and, in automation, the request to end.
class ProgramHandler {
 public:
  ProgramHandler(ShellContext& shell, RunFunction run) : shell_(shell), run_(std::move(run)) {}

  // Program (a click, Ctrl+P, or the command line's run). The outcome of
  // its last run, with the exit code the click left in the session.
  RunOutcome IprogramClick();
  // Stop (a click or Escape): ends the run at its next wait.
  void IstopClick();
  // A request to close the window: true when the program may end now.
  bool FormClose() const { return shell_.window.CloseAllowed(); }

  static constexpr std::size_t kChallengeLength = 12;

 private:
  ShellContext& shell_;
  RunFunction run_;
};

}  // namespace isp
