#pragma once

#include <string>

#include "shell/window_input.h"
#include "shell/window_view.h"
#include "wingui/gdi_handle.h"
#include "wingui/image_button.h"
#include "wingui/status_panel_window.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// The tool's only window: the Open, Program and Stop buttons, the program's
// description, the status panel, the two check boxes that tune the next
// run, and the status bar with the maker's notice and the chosen port. It
// draws what the presenter tells it and hands clicks, keys, the boxes and
// requests to close to the presenter's input. Made hidden; Show shows it.
class MainWindow final : public WindowObject, public WindowView {
 public:
  MainWindow();

  // --- WindowView ---
  void Show() override;
  // A window that takes no input has its check boxes disabled; the window
  // itself stays enabled, since its message boxes would enable it again
  // when they close.
  void Apply(const WindowControls& controls) override;
  void SetPortPanel(const std::string& text) override;
  // In the notice's panel: a station's window has its counts there instead.
  void SetStationText(const std::string& text) override { SetNotice(text); }
  void SetVersionText(const std::string& text) override;
  void SetManualTicked(bool ticked) override;
  // Closes the window whatever the close rule says; the message loop ends.
  void Close() override;

  // Hides or shows the window's taskbar button; showing it brings the
  // window to the front.
  void ShowTaskbarButton(bool shown);
  void SetNotice(const std::string& notice);
  // The caption, which is also the text of the taskbar button.
  void SetTitle(const std::string& title);

  // Where clicks on active buttons, the keys Ctrl+O, Ctrl+P and Escape, the
  // boxes and requests to close go; none: nowhere, and closing is allowed.
  void SetInput(WindowInput* input) { input_ = input; }

  // The owner of the window's dialogs.
  HWND Owner() const { return Handle(); }
  bool ManualTicked() const;
  bool NoScanTicked() const;
  // The cells of the status panel, and the model it draws from now on.
  PanelCells MeasurePanel() const { return panel_.Cells(); }
  void ShowPanel(StatusPanel& model) { panel_.SetModel(&model); }

  StatusPanelWindow& Panel() { return panel_; }
  ImageButton& ProgramButton() { return program_; }
  ImageButton& StopButton() { return stop_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowProgramIcon();
  void MakeControls();
  // Places every control and gives it the fonts of `dpi`.
  void Layout(int dpi);
  void DrawVersion(const DRAWITEMSTRUCT& item);
  void BoxClicked(int id);
  static LRESULT CALLBACK BoxKeys(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR window);
  bool TakeKey(WPARAM key);
  // Alt and a letter (WM_SYSCHAR); true when a box took it.
  bool TakeMnemonic(WPARAM character);

  int dpi_;
  FontHandle dialogFont_;
  FontHandle versionFont_;
  HWND tooltips_ = nullptr;
  ImageButton open_;
  ImageButton program_;
  ImageButton stop_;
  HWND version_ = nullptr;
  std::wstring versionText_;
  StatusPanelWindow panel_;
  HWND manual_ = nullptr;
  HWND noScan_ = nullptr;
  HWND statusBar_ = nullptr;
  bool taskbarButtonShown_ = true;
  WindowInput* input_ = nullptr;
};

}  // namespace isp::wingui
