// The updater in its window.
#include <QCoreApplication>

#include "end_signals.h"
#include "front_ends.h"
#include "gui/window_front_end.h"
#include "gui/window_parts.h"
#include "shell/window_settings.h"

namespace isp {

int RunWindowUpdater(const UpdaterInputs& inputs) {
  UpdaterLine line(inputs);
  WindowParts parts(line.ports, {NoticeSetting(inputs.settings), inputs.commandLine.yes});
  Updater updater(inputs, line, parts.op);
  // An automatic run's questions wait a bounded time for a click, then No.
  parts.op.SetQuestionLimit([&updater]() -> std::optional<std::uint32_t> {
    if (!updater.session.autoMode) return std::nullopt;
    return updater.run.limits.questionWaitMs;
  });
  WindowFrontEnd frontEnd(parts, updater.shell, updater.handler, updater.events);
  line.host.beforeMessages = [&frontEnd] { frontEnd.Sync(); };
  // The window has no terminal to hear a signal on: the signal wakes its
  // event loop, idle or in the middle of a run, whose waits turn that loop.
  const EndSignalWatch endSignals = WatchEndSignals(line, [&updater, &parts] {
    const EndRequestEffect effect = RequestEnd(updater.shell, updater.handler);
    // Nobody answers from now on: an open question closes, and a run that
    // must finish answers the rest by its bounds (as the console does).
    parts.op.AnswerNothingFromNowOn();
    if (effect == EndRequestEffect::kNoRun) QCoreApplication::quit();
  });
  const int exitCode = Code(frontEnd.Run(updater.automation));
  line.host.beforeMessages = nullptr;  // the line outlives the window
  return exitCode;
}

}  // namespace isp
