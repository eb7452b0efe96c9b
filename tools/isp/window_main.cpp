// The updater in its window.
#include <QApplication>
#include <iostream>

#include "console/console_station.h"
#include "end_signals.h"
#include "front_ends.h"
#include "gui/window_parts.h"
#include "shell/window_presenter.h"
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
  updater.shown.Add(parts.panel);
  WindowPresenter presenter(parts.window, parts.op, updater.shell, updater.handler);
  StationSummaryWriter stationSummary(std::cout);
  if (updater.station) {
    presenter.AttachStation(&*updater.station);
    updater.station->Add(stationSummary);
  }
  parts.window.SetInput(&presenter);
  line.host.beforeMessages = [&presenter] { presenter.Sync(); };
  // The window has no terminal to hear a signal on: the signal wakes its
  // event loop, idle or in the middle of a run, whose waits turn that loop.
  const EndSignalWatch endSignals =
      WatchEndSignals(line, [&presenter] { presenter.EndSignalled(); });
  if (!presenter.StartUp(updater.automation)) QApplication::exec();
  line.host.beforeMessages = nullptr;  // the line outlives the window
  parts.window.SetInput(nullptr);
  return Code(presenter.Result());
}

}  // namespace isp
