#pragma once

#include <functional>
#include <string>

#include "shell/window_state.h"
#include "wingui/gdi_handle.h"
#include "wingui/image_button.h"
#include "wingui/status_panel_window.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// The tool's only window: the Open, Program and Stop buttons, the program's
// description, the status panel, the two check boxes that tune the next
// run, and the status bar with the maker's notice and the chosen port. It
// draws what the shell decides (Apply) and hands clicks, keys, the boxes
// and requests to close to its handlers. Made hidden; Show shows it.
class MainWindow final : public WindowObject {
 public:
  MainWindow();

  // Shows the controls as the window's state has them. A window that takes
  // no input has its check boxes disabled; the window itself stays enabled,
  // since its message boxes would enable it again when they close.
  void Apply(const WindowControls& controls);
  // Hides or shows the window's taskbar button; showing it brings the
  // window to the front.
  void ShowTaskbarButton(bool shown);
  void SetVersionText(const std::string& text);
  void SetNotice(const std::string& notice);
  // Status bar panel 1: the port of the run, or a blank.
  void SetPortPanel(const std::string& text);
  // The caption, which is also the text of the taskbar button.
  void SetTitle(const std::string& title);
  // Moves the window to its place on its screen and shows it.
  void PlaceAndShow();
  // Closes the window whatever the close rule says; the message loop ends.
  void Close();

  // A click on Program while it is active.
  void SetProgramHandler(std::function<void()> handler) { onProgram_ = std::move(handler); }
  // A click on Stop while it is active.
  void SetStopHandler(std::function<void()> handler) { onStop_ = std::move(handler); }
  // A key the window sees before its controls, as the character it types:
  // Ctrl+O 15, Ctrl+P 16, Escape 27.
  void SetKeyHandler(std::function<void(char)> handler) { onKey_ = std::move(handler); }
  // Asked when the window is to close; closing is refused on false.
  void SetCloseRule(std::function<bool()> allowed) { closeAllowed_ = std::move(allowed); }
  // The operator ticked or unticked "&Manual program select" or "Do &not
  // scan COM ports".
  void SetManualBoxHandler(std::function<void(bool)> handler) { onManual_ = std::move(handler); }
  void SetNoScanBoxHandler(std::function<void(bool)> handler) { onNoScan_ = std::move(handler); }

  bool ManualTicked() const;
  void SetManualTicked(bool ticked);
  bool NoScanTicked() const;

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
  std::function<void()> onProgram_;
  std::function<void()> onStop_;
  std::function<void(char)> onKey_;
  std::function<bool()> closeAllowed_;
  std::function<void(bool)> onManual_;
  std::function<void(bool)> onNoScan_;
};

}  // namespace isp::wingui
