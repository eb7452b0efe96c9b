#pragma once

#include <optional>
#include <string>

#include "run/run_events.h"
#include "seams/host.h"
#include "shell/command_line.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "wingui/window_parts.h"

namespace isp::wingui {

// The window at work over the shell: it draws the shell's window state, the
// loaded program's description and the port in use, hands clicks, keys,
// the check boxes and requests to close to the shell, and carries out the
// start-up from showing the window to the message loop.
class WindowFrontEnd {
 public:
  // Adds the status panel model to `events`, the run's events that `shell`
  // reports to; the panel's window observes the model.
  WindowFrontEnd(WindowParts& parts, ShellContext& shell, ProgramHandler& handler,
                 RunEventFanout& events);
  // The dialogs outlive the front end: they no longer draw it.
  ~WindowFrontEnd() { parts_.op.SetBeforeShowing(nullptr); }
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // Brings the window up to the shell's state; does nothing where nothing
  // changed. The host calls it before it handles messages, which is where
  // the shell shows a change of state (AllDisable, AllEnable, the run's
  // waits).
  void Sync();

  // The start-up from showing the window on: lists and loads the package,
  // then carries out the command line, whose run (the window disabled in
  // automation) is over when this returns. True when the program is to end
  // now, without a message loop.
  bool StartUp(const Automation& automation);

  // The start-up, then the message loop, turned by `host`'s waits, until the
  // program ends or its window is closed; the exit code.
  ExitCode Run(const Automation& automation, Host& host);

 private:
  // A click on Program or Ctrl+P: the Program handler, then the end of the
  // program when the run asked for it.
  void ProgramClicked();
  // A key the window saw: Ctrl+P while Program is active programs; the
  // shell decides the rest.
  void KeyTyped(char key);

  WindowParts& parts_;
  ShellContext& shell_;
  ProgramHandler& handler_;
  // What the window shows now; nothing before the first Sync.
  std::optional<WindowControls> shownControls_;
  std::optional<std::string> shownPort_;
  std::optional<std::string> shownLabel_;
  // The manual box as last ticked, by the operator or by Sync. Sync runs in
  // every turn of a wait: asking the themed box for its state there cost a
  // request to Wine's server for each of its window properties.
  bool shownManual_ = false;
};

}  // namespace isp::wingui
