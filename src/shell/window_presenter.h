#pragma once

#include <optional>
#include <string>

#include "shell/command_line.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"
#include "shell/station.h"
#include "shell/window_input.h"
#include "shell/window_operator.h"
#include "shell/window_view.h"

namespace isp {

// The main window's logic, for every toolkit that draws it: it carries out
// the start-up, keeps the view up to the shell's state, and decides what a
// click, a key, a check box, a request to close and the end of the program
// do. A toolkit's window only draws what it is told and hands its events on.
class WindowPresenter final : public WindowInput {
 public:
  // The dialogs of `op` bring the view up to date before they cover it.
  WindowPresenter(WindowView& view, WindowOperator& op, ShellContext& shell,
                  ProgramHandler& handler);
  // The dialogs outlive the presenter: they no longer draw it.
  ~WindowPresenter() { op_.SetBeforeShowing(nullptr); }
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Brings the view up to the shell's state; tells it nothing where nothing
  // changed. The host calls it before every turn of the message loop, which
  // is where the shell shows a change of state (AllDisable, AllEnable, the
  // run's waits).
  void Sync();

  // The start-up from showing the window on: lists and loads the package,
  // then carries out the command line, whose run (the window disabled in
  // automation) is over when this returns. True when the program is to end
  // now, without a message loop. With a station attached the station is
  // the command line's work, and the program ends with it.
  bool StartUp(const Automation& automation);

  // From now on the window works as `station`'s: the status bar shows its
  // counts, and Stop, Escape and a request to close end it as an end signal
  // does (a write in progress is finished first).
  void AttachStation(Station* station) { station_ = station; }

  // The program is asked to end from outside the window (Ctrl+C, a log-off,
  // a script's time running out): nobody answers any more, and the window
  // closes now unless a run must go on to its end first.
  void EndSignalled();

  // The program's exit code as it stands.
  ExitCode Result() const { return shell_.run.session.exitCode; }

  // --- WindowInput ---
  // Program (a click or Ctrl+P) while it is active, then the end of the
  // program when the run asked for it.
  void ProgramClicked() override;
  // Stop (a click or Escape) while it is active; during a station, at any
  // time, to end it.
  void StopClicked() override;
  // Ctrl+P and Escape act as clicks on Program and Stop; every other key
  // does nothing here and goes on to the control that has the focus.
  void KeyTyped(char key) override;
  void ManualBoxTicked(bool ticked) override;
  void NoScanBoxTicked(bool ticked) override;
  // Refused while a click on Program is being handled, whether or not it
  // offers Stop; refused during a station too, which it ends.
  bool CloseRequested() override;

 private:
  // A station is attached and has not ended.
  bool StationWorks() const {
    return station_ != nullptr && station_->Phase() != StationPhase::kEnded;
  }

  WindowView& view_;
  WindowOperator& op_;
  ShellContext& shell_;
  ProgramHandler& handler_;
  // What the view shows now; nothing before the first Sync.
  std::optional<WindowControls> shownControls_;
  std::optional<std::string> shownPort_;
  std::optional<std::string> shownLabel_;
  std::optional<std::string> shownStation_;
  Station* station_ = nullptr;
  // The manual box as last ticked, by the operator or by Sync: asking a
  // toolkit's box for its state in every turn of a wait can be costly.
  bool shownManual_ = false;
};

}  // namespace isp
