#pragma once

#include <string>

#include "package/program_list.h"
#include "run/run_events.h"
#include "run/run_window.h"

namespace isp {

// What the main window's controls show. Open is inactive and hidden for the
// life of the process.
struct WindowControls {
  bool program = false;       // Program active (clickable, Ctrl+P)
  bool stop = false;          // Stop active (clickable, Escape)
  bool open = false;          // Open active: never
  bool openShown = false;     // Open visible: never
  bool manualBox = false;     // "&Manual program select" shown
  bool noScanBox = false;     // "Do &not scan COM ports" shown
  bool windowEnabled = true;  // the window takes input
  bool taskbarButton = true;  // the application's taskbar button shown
  friend bool operator==(const WindowControls&, const WindowControls&) = default;
};

// The window's state without a window: the controls around a run, the port
// shown in the status bar, and whether the window may close. It only shows:
// the run switches it through RunWindow, the Program handler around the run,
// and the front ends draw it at their next turn of the message loop.
class WindowState final : public RunWindow, public RunEvents {
 public:
  explicit WindowState(const ProgramList& programs) : programs_(programs) {}

  const WindowControls& Controls() const { return controls_; }
  // Status bar panel 1: a blank and the port of the run, or a single blank.
  const std::string& PortPanel() const { return portPanel_; }

  // "Do &not scan COM ports" is ticked: the port dialog offers every port
  // without test-opening it.
  bool noScanTicked = false;

  // Idle again: Program active, Stop inactive, the check boxes shown.
  void AllEnable();
  // No port chosen: the status bar shows a single blank.
  void ShowNoPort() { portPanel_.assign(1, ' '); }
  // --- RunWindow ---
  void AllDisable(bool stopInactive) override;
  void DisableWindow() override { controls_.windowEnabled = false; }
  void ShowTaskbarButton() override { controls_.taskbarButton = true; }

  void EnableWindow() { controls_.windowEnabled = true; }
  void HideTaskbarButton() { controls_.taskbarButton = false; }

  // A click on Program is being handled. A request to end the program while
  // one is, even one that offers no Stop (an automatic run, the write
  // cycle), is refused, so that nothing ends a write half done.
  void SetRunInProgress(bool inProgress) { runInProgress_ = inProgress; }
  bool RunInProgress() const { return runInProgress_; }
  bool CloseAllowed() const { return !runInProgress_; }

  // --- RunEvents: only the port reaches the window's status bar ---
  void PortInUse(const std::string& name) override { portPanel_ = " " + name; }

 private:
  const ProgramList& programs_;
  WindowControls controls_;
  std::string portPanel_;
  bool runInProgress_ = false;
};

}  // namespace isp
