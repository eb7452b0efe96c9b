#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <string>

#include "gui/image_button.h"
#include "gui/status_panel_view.h"
#include "shell/window_state.h"

namespace isp {

// Where the window goes on a screen: centred across, 120 pixels above the
// vertical centre, never off the top or left edge.
QPoint MainWindowPlacement(QSize screen, QSize window);

// The tool's only window: the Open, Program and Stop buttons, the program's
// description, the status panel, the two check boxes that tune the next
// run, and the status bar with the maker's notice and the chosen port. It
// draws what the shell decides (Apply) and hands clicks, Ctrl+P, Escape and
// requests to close to the shell through its handlers.
class MainWindow final : public QWidget {
 public:
  static constexpr int kClientWidth = 656;
  static constexpr int kClientHeight = 292;

  explicit MainWindow(QWidget* parent = nullptr);

  // Shows the controls as the window's state has them. A window that takes
  // no input has its buttons and check boxes disabled; its dialogs and
  // message boxes stay usable.
  void Apply(const WindowControls& controls);
  // Hides or shows the window's taskbar button; showing it brings the window
  // to the front.
  void ShowTaskbarButton(bool shown);
  void SetVersionText(const std::string& text);
  void SetNotice(const std::string& notice);
  // Status bar panel 1: the port of the run, or a blank.
  void SetPortPanel(const std::string& text);
  // Moves the window to its place on its screen.
  void PlaceOnScreen();

  // A click on Program, or Ctrl+P, while Program is active.
  void SetProgramHandler(std::function<void()> handler);
  // A click on Stop, or Escape, while Stop is active.
  void SetStopHandler(std::function<void()> handler);
  // Asked when the window is to close; closing is refused on false.
  void SetCloseRule(std::function<bool()> allowed) { closeAllowed_ = std::move(allowed); }

  // --- the controls ---
  ImageButton* OpenButton() const { return open_; }
  ImageButton* ProgramButton() const { return program_; }
  ImageButton* StopButton() const { return stop_; }
  QLabel* VersionLabel() const { return version_; }
  StatusPanelView* Panel() const { return panel_; }
  QCheckBox* ManualBox() const { return manual_; }
  QCheckBox* NoScanBox() const { return noScan_; }
  QLabel* NoticePanel() const { return notice_; }
  QLabel* PortPanel() const { return port_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddShortcuts();

  ImageButton* open_;
  ImageButton* program_;
  ImageButton* stop_;
  QLabel* version_;
  StatusPanelView* panel_;
  QCheckBox* manual_;
  QCheckBox* noScan_;
  QStatusBar* statusBar_;
  QLabel* notice_;
  QLabel* port_;
  std::function<void()> onProgram_;
  std::function<void()> onStop_;
  std::function<bool()> closeAllowed_;
};

}  // namespace isp
