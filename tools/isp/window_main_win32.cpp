// The updater in its native Windows window.
#include <iostream>

#include "console/console_station.h"
#include "end_signals.h"
#include "front_ends.h"
#include "shell/window_presenter.h"
#include "shell/window_settings.h"
#include "win32/message_pump.h"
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
  updater.shown.Add(parts.panel);
  WindowPresenter presenter(parts.window, parts.op, updater.shell, updater.handler);
  StationSummaryWriter stationSummary(std::cout);
  if (updater.station) {
    presenter.AttachStation(&*updater.station);
    updater.station->Add(stationSummary);
  }
  parts.window.SetInput(&presenter);
  line.host.beforeMessages = [&presenter] { presenter.Sync(); };
  // A console's Ctrl+C, a log-off or a shutdown wakes the host's waits,
  // idle or in the middle of a run.
  const EndSignalWatch endSignals =
      WatchEndSignals(line, [&presenter] { presenter.EndSignalled(); });
  if (!presenter.StartUp(updater.automation)) {
    // The host's wait handles the window's messages and the program's
    // watched events (a console's Ctrl+C) alike, and sleeps until one comes.
    while (PumpPendingMessages()) line.host.WaitForInput(nullptr, INFINITE);
  }
  line.host.beforeMessages = nullptr;  // the line outlives the window
  parts.window.SetInput(nullptr);
  return Code(presenter.Result());
}

}  // namespace isp
