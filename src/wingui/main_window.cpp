/*
 * Builds the main window and passes traffic both ways between its controls and the presenter. The
 * constructor creates the window, then the controls without a size, and Layout gives them place,
 * scale and font, as it does again when the dpi changes. Calls such as Apply push state into the
 * controls. Clicks, box changes, keys and close requests go out through input_, which may be null
 * and is tested before each use. Keys arrive either at the window or at a focused check box, and
 * both routes end in TakeKey and TakeMnemonic.
 */
#include "wingui/main_window.h"

#include <algorithm>
#include <cwctype>
#include <tuple>
#include <utility>

#include "shell/button_icon_names.h"
#include "shell/program_text.h"
#include "shell/window_layout.h"
#include "win32/wide_text.h"
#include "wingui/dpi.h"
#include "wingui/fonts.h"
#include "wingui/taskbar_button.h"

namespace isp::wingui {

namespace {

// Without a sizing border or a maximize box the user cannot change the size that Layout sets.
// WS_CLIPCHILDREN keeps the window's own painting off the controls.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int kManualBoxId = 101;
constexpr int kNoScanBoxId = 102;
constexpr UINT_PTR kBoxKeysId = 1;

// The keys the window sees before its controls, as the characters they
// type; Escape types its character whether or not Ctrl is down.
constexpr struct {
  WPARAM key;
  bool withControl;
  char typed;
} kTypedKeys[] = {{VK_ESCAPE, false, typed_key::kEscape},
                  {'P', true, typed_key::kCtrlP},
                  {'O', true, typed_key::kCtrlO}};

// The child starts at 0,0 with no size and stays unseen until Layout places it. For a child window
// the menu argument carries the control's id, which comes back in WM_COMMAND.
HWND AddChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id = 0,
              DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void ShowButton(ImageButton& button, bool active, const ButtonIcons& icons) {
  if (active) {
    button.KWenable(icons.active);
  } else {
    button.KWdisable(icons.inactive);
  }
}

void ShowControl(HWND control, bool shown) {
  // SW_SHOWNA shows the control without activating it, so the focus stays where it is.
  ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

bool Ticked(HWND box) {
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

// The dpi can be read once the window exists, so the design value stands in until then. The
// controls need the real dpi for their first size, and Layout needs the controls.
MainWindow::MainWindow() : dpi_(kDesignDpi) {
  CreateWindowOf(L"IspMainWindow", WS_EX_CONTROLPARENT, kWindowStyle, nullptr,
                 RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT});
  SetTitle("ISP");
  ShowProgramIcon();
  dpi_ = WindowDpi(Handle());
  dialogFont_ = DialogFont(dpi_);
  versionFont_ = VersionFont(dpi_);
  MakeControls();
  Layout(dpi_);
}

void MainWindow::ShowProgramIcon() {
  // The Program button's picture stands for the program in the title bar
  // and on the taskbar; shared icons of the system's sizes need no freeing.
  for (const auto& [kind, width, height] : {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON},
                                            std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
    const HANDLE picture = LoadImageW(GetModuleHandleW(nullptr), L"IA_PROG", IMAGE_ICON,
                                      GetSystemMetrics(width), GetSystemMetrics(height), LR_SHARED);
    SendMessageW(Handle(), WM_SETICON, kind, reinterpret_cast<LPARAM>(picture));
  }
}

void MainWindow::MakeControls() {
  const HWND window = Handle();
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  open_.Create(window, main_layout::kOpenButton, dpi_, tooltips_, "Open file (Ctrl+O)");
  program_.Create(window, main_layout::kProgramButton, dpi_, tooltips_, "Program (Ctrl+P)");
  stop_.Create(window, main_layout::kStopButton, dpi_, tooltips_, "Stop (ESC)");
  open_.KWdisable(icon::kOpenInactive);
  ShowControl(open_.Handle(), false);
  program_.KWdisable(icon::kProgramInactive);
  // The handler looks at input_ at the time of the click, so SetInput may be called, or changed,
  // after the buttons are made.
  program_.SetClickHandler([this] {
    if (input_ != nullptr) input_->ProgramClicked();
  });
  stop_.KWdisable(icon::kStopInactive);
  stop_.SetClickHandler([this] {
    if (input_ != nullptr) input_->StopClicked();
  });

  // An owner-drawn label sends WM_DRAWITEM to this window, which paints it in DrawVersion; its own
  // text stays empty.
  version_ = AddChild(window, L"STATIC", L"", WS_VISIBLE | SS_OWNERDRAW);
  panel_.Create(window, main_layout::kStatusPanel, dpi_);
  panel_.SetTitleHandler([this](const std::string& title) { SetTitle(title); });
  manual_ = AddChild(window, L"BUTTON", L"&Manual program select",
                     WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kManualBoxId);
  noScan_ = AddChild(window, L"BUTTON", L"Do &not scan COM ports",
                     WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kNoScanBoxId);
  for (const HWND box : {manual_, noScan_}) {
    // Over the panel's lower edge, and the window's keys reach the window
    // also while a box has the focus.
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // BoxKeys gets this object as its reference data, so the object must stay at its address while
    // the boxes exist.
    SetWindowSubclass(box, &MainWindow::BoxKeys, kBoxKeysId, reinterpret_cast<DWORD_PTR>(this));
  }
  // These styles stop the status bar from sizing and docking itself, so that the rectangle given
  // in Layout holds.
  statusBar_ = AddChild(window, STATUSCLASSNAMEW, L"",
                        WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
  SetPortPanel(" ");
}

void MainWindow::Layout(int dpi) {
  dpi_ = dpi;
  dialogFont_ = DialogFont(dpi);
  versionFont_ = VersionFont(dpi);
  const SIZE client{ScaledToDpi(main_layout::kClient.width, dpi),
                    ScaledToDpi(main_layout::kClient.height, dpi)};
  // The design size is that of the client area; the caption and borders for this dpi are added
  // around it.
  const SIZE frame = FrameSizeFor(client, kWindowStyle, WS_EX_CONTROLPARENT, dpi);
  SetWindowPos(Handle(), nullptr, 0, 0, frame.cx, frame.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  for (auto [button, place] : {std::pair{&open_, main_layout::kOpenButton},
                               std::pair{&program_, main_layout::kProgramButton},
                               std::pair{&stop_, main_layout::kStopButton}}) {
    button->SetDpi(dpi);
    PlaceAtDpi(button->Handle(), place, dpi);
  }
  PlaceAtDpi(version_, main_layout::kVersionLabel, dpi);
  panel_.SetDpi(dpi);
  PlaceAtDpi(panel_.Handle(), main_layout::kStatusPanel, dpi);
  PlaceAtDpi(manual_, main_layout::kManualBox, dpi);
  PlaceAtDpi(noScan_, main_layout::kNoScanBox, dpi);
  PlaceAtDpi(statusBar_, main_layout::kStatusBar, dpi);
  // A control holds just the font's handle, so every replacement of dialogFont_ must be followed
  // by this. The version label is absent because DrawVersion selects its font itself.
  for (const HWND control : {manual_, noScan_, statusBar_}) UseFont(control, dialogFont_.get());
  // The values are right edges, not widths: the notice ends at the first, and -1 stretches the
  // port's part to the end of the bar.
  int parts[] = {ScaledToDpi(main_layout::kNoticePanelWidth, dpi), -1};
  SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  InvalidateRect(Handle(), nullptr, TRUE);
}

void MainWindow::Apply(const WindowControls& controls) {
  ShowButton(open_, controls.open, kOpenIcons);
  ShowControl(open_.Handle(), controls.openShown);
  ShowButton(program_, controls.program, kProgramIcons);
  ShowButton(stop_, controls.stop, kStopIcons);
  // A box about to be hidden gives the focus back to the window, where the
  // keys still reach Stop.
  const HWND focus = GetFocus();
  // This must come before the boxes are hidden below, since a hidden control that kept the focus
  // would go on receiving the keys.
  if ((focus == manual_ && !controls.manualBox) || (focus == noScan_ && !controls.noScanBox)) {
    SetFocus(Handle());
  }
  ShowControl(manual_, controls.manualBox);
  ShowControl(noScan_, controls.noScanBox);
  EnableWindow(manual_, controls.windowEnabled);
  EnableWindow(noScan_, controls.windowEnabled);
  ShowTaskbarButton(controls.taskbarButton);
}

void MainWindow::ShowTaskbarButton(bool shown) {
  // While the window is hidden nothing is done and nothing recorded, so the same request made
  // after Show still takes effect.
  if (shown == taskbarButtonShown_ || !IsWindowVisible(Handle())) return;
  taskbarButtonShown_ = shown;
  SetTaskbarButton(Handle(), shown);
  if (shown) SetForegroundWindow(Handle());
}

void MainWindow::SetVersionText(const std::string& text) {
  const std::u16string programText = ProgramText(text);
  // wchar_t has 16 bits on Windows, so the UTF-16 units can be copied one by one, surrogate pairs
  // included.
  versionText_.assign(programText.begin(), programText.end());
  InvalidateRect(version_, nullptr, TRUE);
}

// Part 0 of the status bar, which SetStationText writes as well: the later call wins.
void MainWindow::SetNotice(const std::string& notice) {
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(WideFromUtf8(notice).c_str()));
}

void MainWindow::SetPortPanel(const std::string& text) {
  SendMessageW(statusBar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
}

void MainWindow::SetTitle(const std::string& title) {
  SetWindowTextW(Handle(), WideFromUtf8(title).c_str());
}

void MainWindow::Show() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  GetWindowRect(Handle(), &frame);
  const RECT& screen = monitor.rcMonitor;
  const PixelPoint place =
      MainWindowPlacement({screen.right - screen.left, screen.bottom - screen.top},
                          {frame.right - frame.left, frame.bottom - frame.top});
  // The placement is relative to the monitor's corner, so that corner is added: on a monitor
  // starting at x 1920, a place.x of 100 becomes 2020.
  SetWindowPos(Handle(), nullptr, screen.left + place.x, screen.top + place.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
  // The focus starts on the window itself, so keys come straight to OnMessage.
  SetFocus(Handle());
}

void MainWindow::Close() {
  // Destroying the window directly sends no WM_CLOSE, so CloseRequested is not asked; WM_DESTROY
  // still ends the message loop.
  if (Handle() != nullptr) DestroyWindow(Handle());
}

bool MainWindow::ManualTicked() const {
  return Ticked(manual_);
}

void MainWindow::SetManualTicked(bool ticked) {
  // BM_SETCHECK sends no click notification, so a tick set from here does not come back to the
  // presenter through BoxClicked.
  SendMessageW(manual_, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool MainWindow::NoScanTicked() const {
  return Ticked(noScan_);
}

void MainWindow::DrawVersion(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  RECT area = item.rcItem;
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  // Puts the previous font back into the borrowed device context on return.
  const Selected font(dc, versionFont_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  // Centred both ways: the text's own height first.
  RECT measured = area;
  // DT_CALCRECT draws nothing and sets the height the text needs when wrapped at the area's width.
  // Measuring is needed because DT_VCENTER works for a single line only.
  DrawTextW(dc, versionText_.c_str(), -1, &measured, format | DT_CALCRECT);
  const int textHeight = measured.bottom - measured.top;
  // In an area 60 high, text of 40 starts 10 lower. Text of 80 would give -10, which becomes 0, so
  // its first line stays in view and the end is cut off.
  area.top += std::max(0L, (area.bottom - area.top - textHeight) / 2);
  DrawTextW(dc, versionText_.c_str(), -1, &area, format);
}

void MainWindow::BoxClicked(int id) {
  if (input_ == nullptr) return;
  // The boxes toggle themselves before they notify, so the state read here is already the new one.
  if (id == kManualBoxId) input_->ManualBoxTicked(ManualTicked());
  if (id == kNoScanBoxId) input_->NoScanBoxTicked(NoScanTicked());
}

// Returns true when the key is used up, even with no input to receive it; the callers then skip
// the default handling. Ctrl+Tab is not taken as Tab.
bool MainWindow::TakeKey(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_TAB && !control) {
    // From one control that takes the focus to the next, as in a dialog.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    HWND from = GetFocus();
    // The window is not one of its own controls, so the search starts from null, at an end of the
    // tab order. It skips hidden and disabled controls, and null from it leaves the focus alone.
    if (from == Handle()) from = nullptr;
    if (const HWND next = GetNextDlgTabItem(Handle(), from, back)) SetFocus(next);
    return true;
  }
  for (const auto& typedKey : kTypedKeys) {
    // The table holds virtual key codes, so 'P' matches the key whatever the Shift state. P alone
    // fails the Ctrl test, matches no other row and ends in false; with Ctrl down it is sent as
    // kCtrlP.
    if (typedKey.key != key || (typedKey.withControl && !control)) continue;
    if (input_ != nullptr) input_->KeyTyped(typedKey.typed);
    return true;
  }
  return false;
}

bool MainWindow::TakeMnemonic(WPARAM character) {
  // The underlined letters of the boxes' captions, with Alt: a box that is
  // shown and enabled takes the focus and is ticked or unticked.
  const struct {
    HWND box;
    wchar_t letter;
  } mnemonics[] = {{manual_, L'm'}, {noScan_, L'n'}};
  for (const auto& [box, letter] : mnemonics) {
    // Lower-casing lets Alt+M match with Shift or Caps Lock as well.
    if (towlower(static_cast<wint_t>(character)) != letter) continue;
    // False hands the character on to the default handling, as for a letter that belongs to no
    // box.
    if (!IsWindowVisible(box) || !IsWindowEnabled(box)) return false;
    SetFocus(box);
    // A simulated click toggles the box and notifies the window, so the change reaches BoxClicked
    // just as one made with the mouse does.
    SendMessageW(box, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

LRESULT CALLBACK MainWindow::BoxKeys(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR window) {
  auto* main = reinterpret_cast<MainWindow*>(window);
  // Keys go to the focused box, not to its parent, so the window's keys are tried here first.
  // Others, such as Space, which ticks the box, pass on to it.
  if (message == WM_KEYDOWN && main->TakeKey(wParam)) return 0;
  if (message == WM_SYSCHAR && main->TakeMnemonic(wParam)) return 0;
  return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (TakeKey(wParam)) return 0;
      break;
    case WM_SYSCHAR:
      if (TakeMnemonic(wParam)) return 0;
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) BoxClicked(LOWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The boxes are opaque: they lie over the panel's lower lines.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Drawing requests of other controls are left to the base class.
      if (item.hwndItem != version_) break;
      DrawVersion(item);
      return TRUE;
    }
    case WM_DPICHANGED: {
      const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
      // Layout makes the fonts, icons and places for the new dpi and sets its own window size. The
      // system's suggested rectangle comes after it, because it has the last word on place and
      // size.
      Layout(HIWORD(wParam));
      SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // A refusal returns 0 without the default handling, which would destroy the window.
      if (input_ != nullptr && !input_->CloseRequested()) return 0;
      DestroyWindow(Handle());
      return 0;
    case WM_DESTROY:
      // Both WM_CLOSE and Close end up here, so either one stops the message loop.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return WindowObject::OnMessage(message, wParam, lParam);
}

}  // namespace isp::wingui
