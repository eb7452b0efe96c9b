/*
 * Connects the window with the program's handler and the shell's state. Clicks and ticks go from
 * the window to the handler or straight into the state; Sync carries the state back into the
 * controls, port panel, version label and manual box. Code here that may change the state through
 * the handler's program click or the start-up steps calls Sync afterwards.
 */
#include "gui/window_front_end.h"

#include <QApplication>
#include <algorithm>

#include "shell/start_up.h"

namespace isp {

namespace {

// The label's line break: the package loader writes CR LF.
std::string LabelLines(std::string text) {
  // remove only moves the kept characters forward and erase cuts the tail: "A\r\nB" becomes
  // "A\nB".
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

WindowFrontEnd::WindowFrontEnd(WindowParts& parts, ShellContext& shell, ProgramHandler& handler,
                               RunEventFanout& events)
    : parts_(parts), shell_(shell), handler_(handler) {
  events.Add(parts_.panel);

  MainWindow& window = parts_.window;
  // The handlers capture this object, so it must live as long as the window can call them.
  window.SetProgramHandler([this] { ProgramClicked(); });
  window.SetStopHandler([this] { handler_.IstopClick(); });
  window.SetCloseRule([this] { return handler_.FormClose(); });
  parts_.op.SetBeforeShowing([this] { Sync(); });
  QObject::connect(window.ManualBox(), &QCheckBox::toggled, &window,
                   [this](bool ticked) { shell_.run.session.manualProgramSelect = ticked; });
  QObject::connect(window.NoScanBox(), &QCheckBox::toggled, &window,
                   [this](bool ticked) { shell_.window.noScanTicked = ticked; });
}

void WindowFrontEnd::Sync() {
  MainWindow& window = parts_.window;
  const WindowControls& controls = shell_.window.Controls();
  if (shownControls_ != controls) {
    window.Apply(controls);
    shownControls_ = controls;
  }
  if (shownPort_ != shell_.window.PortPanel()) {
    window.SetPortPanel(shell_.window.PortPanel());
    shownPort_ = shell_.window.PortPanel();
  }
  if (shownLabel_ != shell_.run.program.lverText) {
    window.SetVersionText(LabelLines(shell_.run.program.lverText));
    // The raw text is remembered, not the converted one; otherwise a text with a CR would differ
    // at every Sync and be set again.
    shownLabel_ = shell_.run.program.lverText;
  }
  // The run unticks the box when the port dialog is cancelled.
  if (window.ManualBox()->isChecked() != shell_.run.session.manualProgramSelect) {
    // This fires toggled, whose handler stores the value the session already has, so nothing
    // loops.
    window.ManualBox()->setChecked(shell_.run.session.manualProgramSelect);
  }
}

bool WindowFrontEnd::StartUp(const Automation& automation) {
  MainWindow& window = parts_.window;
  window.PlaceOnScreen();
  window.show();
  Sync();
  shell_.run.link.host().ProcessMessages();
  const bool loaded = LoadPackage(shell_);
  Sync();
  StartFromCommandLine(shell_, handler_, automation, loaded);
  Sync();
  return shell_.run.session.endRequested;
}

ExitCode WindowFrontEnd::Run(const Automation& automation) {
  // quit() has no effect before exec() runs, so an end requested during start-up has to keep the
  // event loop from starting.
  if (!StartUp(automation)) QApplication::exec();
  return shell_.run.session.exitCode;
}

void WindowFrontEnd::ProgramClicked() {
  handler_.IprogramClick();
  Sync();
  if (shell_.run.session.endRequested) QCoreApplication::quit();
}

}  // namespace isp
