#include "shell/end_request.h"

namespace isp {

EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler) {
  shell.run.session.endRequested = true;
  if (!shell.window.RunInProgress()) return EndRequestEffect::kNoRun;
  if (shell.run.link.control().RunMustFinish()) {
    // Nobody will answer the rest of the run's questions: its bounds decide.
    shell.run.link.control().NoteEndRequest();
    return EndRequestEffect::kEndsAfterRun;
  }
  handler.IstopClick();
  return EndRequestEffect::kRunStopped;
}

}  // namespace isp
