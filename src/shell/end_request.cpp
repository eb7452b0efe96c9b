#include "shell/end_request.h"

namespace isp {

EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler,
                            const EndSequenceWatch& endSequence) {
  shell.session.endRequested = true;
  const WindowState& window = shell.window;
  if (!window.RunInProgress()) return EndRequestEffect::kNoRun;
  if (window.WriteCycleBegun() || endSequence.InEndSequence()) {
    return EndRequestEffect::kEndsAfterRun;
  }
  handler.IstopClick();
  return EndRequestEffect::kRunStopped;
}

}  // namespace isp
