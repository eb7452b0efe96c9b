// The updater in its native Windows window.
#include "end_signals.h"
#include "front_ends.h"
#include "shell/window_settings.h"
#include "wingui/window_front_end.h"
#include "wingui/window_parts.h"

namespace isp {

int RunWindowUpdater(const UpdaterInputs& inputs) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  UpdaterLine line(inputs);
  line.systemHost.HandleWindowMessages();
  wingui::WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  Updater updater(inputs, line, parts.op);
  // An automatic run's questions wait a bounded time for a click, then No.
  parts.op.SetQuestionLimit([&updater]() -> std::optional<std::uint32_t> {
    if (!updater.session.autoMode) return std::nullopt;
    return updater.run.limits.questionWaitMs;
  });
  wingui::WindowFrontEnd frontEnd(parts, updater.shell, updater.handler, updater.events);
  line.host.beforeMessages = [&frontEnd] { frontEnd.Sync(); };
  // A console's Ctrl+C, a log-off or a shutdown wakes the host's waits,
  // idle or in the middle of a run. An open dialog or question is then
  // answered as Cancel or No, and so is every later one, so that the run
  // (or the start-up) goes on to its end instead of waiting for an operator
  // who is not coming.
  const EndSignalWatch endSignals = WatchEndSignals(line, [&updater, &parts] {
    const EndRequestEffect effect = RequestEnd(updater.shell, updater.handler);
    // Nobody answers from now on: an open question closes, and a run that
    // must finish answers the rest by its bounds (as the console does).
    parts.op.AnswerNothingFromNowOn();
    if (effect == EndRequestEffect::kNoRun) parts.window.Close();
  });
  const int exitCode = Code(frontEnd.Run(updater.automation, line.host));
  line.host.beforeMessages = nullptr;  // the line outlives the window
  return exitCode;
}

}  // namespace isp
