#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QStatusBar>
#include <QWidget>
#include <string>

#include "gui/image_button.h"
#include "gui/status_panel_view.h"
#include "shell/window_input.h"
#include "shell/window_view.h"

namespace isp {

// Where the window goes on a screen: centred across, 120 pixels above the
// vertical centre, never off the top or left edge.
QPoint MainWindowPlacement(QSize screen, QSize window);

// The tool's only window: the Open, Program and Stop buttons, the program's
// description, the status panel, the two check boxes that tune the next
// run, and the status bar with the maker's notice and the chosen port. It
// draws what the presenter tells it and hands clicks, keys, the boxes and
// requests to close to the presenter's input.
class MainWindow final : public QWidget, public WindowView {
 public:
  static constexpr int kClientWidth = 656;
  static constexpr int kClientHeight = 292;

  explicit MainWindow(QWidget* parent = nullptr);

  // --- WindowView ---
  void Show() override;
  // A window that takes no input has its buttons and check boxes disabled;
  // its dialogs and message boxes stay usable.
  void Apply(const WindowControls& controls) override;
  void SetPortPanel(const std::string& text) override;
  // In the notice's panel: a station's window has its counts there instead.
  void SetStationText(const std::string& text) override { SetNotice(text); }
  // One line break for the package loader's CR LF.
  void SetVersionText(const std::string& text) override;
  void SetManualTicked(bool ticked) override { manual_->setChecked(ticked); }
  // Ends the application's event loop; the window goes with the program.
  void Close() override;

  // Hides or shows the window's taskbar button; showing it brings the window
  // to the front.
  void ShowTaskbarButton(bool shown);
  void SetNotice(const std::string& notice);

  // The parent of the window's dialogs.
  QWidget* Owner() { return this; }
  bool NoScanTicked() const { return noScan_->isChecked(); }
  // The cells of the status panel, and the model it draws from now on.
  PanelCells MeasurePanel() const { return panel_->Cells(); }
  void ShowPanel(StatusPanel& model) { panel_->SetModel(&model); }

  // Where clicks on active buttons, the keys Ctrl+O, Ctrl+P and Escape, the
  // boxes and requests to close go; none: nowhere, and closing is allowed.
  void SetInput(WindowInput* input) { input_ = input; }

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
  void PlaceOnScreen();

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
  WindowInput* input_ = nullptr;
};

}  // namespace isp
