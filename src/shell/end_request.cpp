#include "shell/end_request.h"

namespace isp {

EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler) {
  shell.run.session.endRequested = true;
  if (!shell.window.RunInProgress()) return EndRequestEffect::kNoRun;
  if (shell.run.link.control().RunMustFinish()) return EndRequestEffect::kEndsAfterRun;
  handler.IstopClick();
  return EndRequestEffect::kRunStopped;
}

}  // namespace isp
