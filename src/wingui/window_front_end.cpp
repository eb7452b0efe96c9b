/*
 * Connects the main window to the shell. The constructor routes the window's events to the program
 * handler or straight into the shell's state, and Sync carries state the other way, comparing it
 * with the shown values so that only differences reach the window. Run goes through StartUp and
 * then pumps messages until the program ends.
 */
#include "wingui/window_front_end.h"

#include "shell/start_up.h"
#include "win32/message_pump.h"

namespace isp::wingui {

WindowFrontEnd::WindowFrontEnd(WindowParts& parts, ShellContext& shell, ProgramHandler& handler,
                               RunEventFanout& events)
    : parts_(parts), shell_(shell), handler_(handler) {
  events.Add(parts_.panel);

  MainWindow& window = parts_.window;
  window.Panel().SetTitleHandler([&window](const std::string& title) { window.SetTitle(title); });
  window.SetProgramHandler([this] { ProgramClicked(); });
  window.SetStopHandler([this] { handler_.IstopClick(); });
  window.SetKeyHandler([this](char key) { KeyTyped(key); });
  window.SetCloseRule([this] { return handler_.FormClose(); });
  window.SetManualBoxHandler([this](bool ticked) {
    // Recording the tick in both places keeps the next Sync from setting the box again.
    shell_.run.session.manualProgramSelect = ticked;
    shownManual_ = ticked;
  });
  window.SetNoScanBoxHandler([this](bool ticked) { shell_.window.noScanTicked = ticked; });
  parts_.op.SetBeforeShowing([this] { Sync(); });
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
    window.SetVersionText(shell_.run.program.lverText);
    shownLabel_ = shell_.run.program.lverText;
  }
  // The run unticks the box when the port dialog is cancelled.
  if (shownManual_ != shell_.run.session.manualProgramSelect) {
    window.SetManualTicked(shell_.run.session.manualProgramSelect);
    shownManual_ = shell_.run.session.manualProgramSelect;
  }
}

bool WindowFrontEnd::StartUp(const Automation& automation) {
  parts_.window.PlaceAndShow();
  Sync();
  shell_.run.link.host().ProcessMessages();
  const bool loaded = LoadPackage(shell_);
  // Loading can change the controls and the version text, so they are shown before the command
  // line is carried out.
  Sync();
  StartFromCommandLine(shell_, handler_, automation, loaded);
  Sync();
  return shell_.run.session.endRequested;
}

ExitCode WindowFrontEnd::Run(const Automation& automation, Host& host) {
  // When the start-up already asked for the end, the loop is skipped and the exit code returned at
  // once.
  if (!StartUp(automation)) {
    // The host's wait handles the window's messages and the program's
    // watched events (a console's Ctrl+C) alike, and sleeps until one comes.
    while (PumpPendingMessages()) host.WaitForInput(nullptr, INFINITE);
  }
  return shell_.run.session.exitCode;
}

void WindowFrontEnd::ProgramClicked() {
  handler_.IprogramClick();
  Sync();
  // Closed only after the handler has returned and the final state is shown.
  if (shell_.run.session.endRequested) parts_.window.Close();
}

void WindowFrontEnd::KeyTyped(char key) {
  // While Program is disabled, Ctrl+P goes on to FormKeyPress like other keys.
  if (key == ProgramHandler::kCtrlP && shell_.window.Controls().program) {
    ProgramClicked();
    return;
  }
  handler_.FormKeyPress(key);
}

}  // namespace isp::wingui
