#pragma once

#include <string>

#include "link/link.h"
#include "link/port_list.h"
#include "package/program_list.h"
#include "run/run_events.h"
#include "run/run_window.h"
#include "run/session.h"
#include "seams/host.h"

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
// shown in the status bar, and whether the window may close. The run
// switches it through RunWindow; the Program handler around the run.
class WindowState final : public RunWindow, public RunEvents {
 public:
  WindowState(Session& session, Link& link, PortList& ports, const ProgramList& programs,
              Host& host)
      : session_(session), link_(link), ports_(ports), programs_(programs), host_(host) {}

  const WindowControls& Controls() const { return controls_; }
  // Status bar panel 1: a blank and the port of the run, or a single blank.
  const std::string& PortPanel() const { return portPanel_; }

  // "Do &not scan COM ports" is ticked: the port dialog offers every port
  // without test-opening it.
  bool noScanTicked = false;

  // Idle again: Program active, Stop inactive, the check boxes shown. After
  // an outcome that did not reach the device, or after Stop, the chosen
  // port is dropped so that the next run asks for one.
  void AllEnable();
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
  Session& session_;
  Link& link_;
  PortList& ports_;
  const ProgramList& programs_;
  Host& host_;
  WindowControls controls_;
  std::string portPanel_;
  bool runInProgress_ = false;
};

}  // namespace isp
