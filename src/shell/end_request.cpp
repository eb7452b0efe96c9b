#include "shell/end_request.h"

namespace isp {

EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler) {
  shell.session.endRequested = true;
  if (!shell.window.RunInProgress()) return EndRequestEffect::kNoRun;
  if (shell.link.control().RunMustFinish()) return EndRequestEffect::kEndsAfterRun;
  handler.IstopClick();
  return EndRequestEffect::kRunStopped;
}

}  // namespace isp
