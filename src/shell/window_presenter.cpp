#include "shell/window_presenter.h"

#include "shell/end_request.h"
#include "shell/start_up.h"

namespace isp {

namespace {

// The keys that press a button: each acts as a click on it, so only while
// the button is active. Ctrl+O belongs to Open, which is never active.
constexpr struct {
  char key;
  void (WindowPresenter::*press)();
} kButtonKeys[] = {
    {typed_key::kCtrlP, &WindowPresenter::ProgramClicked},
    {typed_key::kEscape, &WindowPresenter::StopClicked},
};

}  // namespace

WindowPresenter::WindowPresenter(WindowView& view, WindowOperator& op, ShellContext& shell,
                                 ProgramHandler& handler)
    : view_(view), op_(op), shell_(shell), handler_(handler) {
  op_.SetBeforeShowing([this] { Sync(); });
}

void WindowPresenter::Sync() {
  const WindowControls& controls = shell_.window.Controls();
  if (shownControls_ != controls) {
    view_.Apply(controls);
    shownControls_ = controls;
  }
  if (shownPort_ != shell_.window.PortPanel()) {
    view_.SetPortPanel(shell_.window.PortPanel());
    shownPort_ = shell_.window.PortPanel();
  }
  if (shownLabel_ != shell_.run.program.lverText) {
    view_.SetVersionText(shell_.run.program.lverText);
    shownLabel_ = shell_.run.program.lverText;
  }
  if (station_ != nullptr) {
    const std::string text = StationStatusText(station_->Phase(), station_->Tally());
    if (shownStation_ != text) {
      view_.SetStationText(text);
      shownStation_ = text;
    }
  }
  // The run unticks the box when the port dialog is cancelled.
  if (shownManual_ != shell_.run.session.manualProgramSelect) {
    view_.SetManualTicked(shell_.run.session.manualProgramSelect);
    shownManual_ = shell_.run.session.manualProgramSelect;
  }
}

bool WindowPresenter::StartUp(const Automation& automation) {
  view_.Show();
  Sync();
  shell_.run.link.host().ProcessMessages();
  const bool loaded = LoadPackage(shell_);
  Sync();
  if (station_ != nullptr) {
    // The station runs itself; it needs no more of the command line.
    station_->Run();
    Sync();
    return true;
  }
  StartFromCommandLine(shell_, handler_, automation, loaded);
  Sync();
  return shell_.run.session.endRequested;
}

void WindowPresenter::EndSignalled() {
  const EndRequestEffect effect = RequestEnd(shell_, handler_);
  // An open question closes, and a run that must finish answers the rest
  // by its bounds (as the console does).
  op_.AnswerNothingFromNowOn();
  if (effect == EndRequestEffect::kNoRun) view_.Close();
}

void WindowPresenter::ProgramClicked() {
  if (!shell_.window.Controls().program) return;
  handler_.IprogramClick();
  Sync();
  if (shell_.run.session.endRequested) view_.Close();
}

void WindowPresenter::StopClicked() {
  if (StationWorks()) {
    EndSignalled();
  } else if (shell_.window.Controls().stop) {
    handler_.IstopClick();
  }
}

bool WindowPresenter::CloseRequested() {
  if (!StationWorks()) return handler_.FormClose();
  EndSignalled();
  return false;
}

void WindowPresenter::KeyTyped(char key) {
  for (const auto& [buttonKey, press] : kButtonKeys) {
    if (buttonKey == key) (this->*press)();
  }
}

void WindowPresenter::ManualBoxTicked(bool ticked) {
  shell_.run.session.manualProgramSelect = ticked;
  shownManual_ = ticked;
}

void WindowPresenter::NoScanBoxTicked(bool ticked) {
  shell_.window.noScanTicked = ticked;
}

}  // namespace isp
