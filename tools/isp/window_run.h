#pragma once

#include <cstdint>
#include <iostream>
#include <optional>

#include "console/console_station.h"
#include "end_signals.h"
#include "shell/window_presenter.h"
#include "updater_parts.h"

namespace isp {

// The updater in a window, whichever toolkit draws it: `parts` holds the
// window, its operator and its status panel (the Qt or the Win32 ones), and
// `eventLoop` turns the toolkit's loop until the window closes. The
// presenter does the rest; the exit code.
template <class WindowParts, class EventLoop>
int RunInWindow(const UpdaterInputs& inputs, UpdaterLine& line, WindowParts& parts,
                EventLoop eventLoop) {
  Updater updater(inputs, line, parts.op);
  // An automatic run's questions wait a bounded time for a click, then No;
  // the run's events tell such a No as nobody's answer.
  const auto questionLimit = [&updater]() -> std::optional<std::uint32_t> {
    if (!updater.session.autoMode) return std::nullopt;
    return updater.run.limits.questionWaitMs;
  };
  parts.op.SetQuestionLimit(questionLimit);
  updater.op.SetQuestionLimit(questionLimit);
  updater.shown.Add(parts.panel);
  WindowPresenter presenter(parts.window, parts.op, updater.shell, updater.handler);
  // A station's counts show in the window; its summary goes where a
  // console's would, beside the events of --events.
  StationSummaryWriter stationSummary(inputs.commandLine.events.empty() ? std::cout : std::cerr);
  if (updater.station) {
    presenter.AttachStation(&*updater.station);
    updater.station->Add(stationSummary);
  }
  parts.window.SetInput(&presenter);
  line.host.beforeMessages = [&presenter] { presenter.Sync(); };
  // A window has no terminal to hear a signal on: an end signal (a
  // console's Ctrl+C, a log-off) wakes the host's waits, idle or in the
  // middle of a run, whose waits turn the window's loop.
  const EndSignalWatch endSignals =
      WatchEndSignals(line, [&presenter] { presenter.EndSignalled(); });
  if (!presenter.StartUp(updater.automation)) eventLoop();
  line.host.beforeMessages = nullptr;  // the line outlives the window
  parts.window.SetInput(nullptr);
  return Code(presenter.Result());
}

}  // namespace isp
