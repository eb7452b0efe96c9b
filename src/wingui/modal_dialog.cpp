/*
 * Runs a modal dialog from an empty in-memory template and lets the derived class fill it.
 * ShowModal passes the object to Procedure, which stores it with the window and calls Initialise;
 * this sets dpi, font and size before OnInit makes the controls. OK calls OnOk while the controls
 * still exist, and the result comes back through EndDialog.
 */
#include "wingui/modal_dialog.h"

#include <vector>

#include "win32/wide_text.h"
#include "wingui/dpi.h"
#include "wingui/fonts.h"

namespace isp::wingui {

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// An in-memory dialog template without controls: the dialog makes them in
// pixels when it starts. DWORD storage keeps the alignment it needs.
std::vector<DWORD> EmptyTemplate() {
  // With 18 bytes for the header and 6 for three words this is 24 / 4 + 1 = 7 DWORDs. The zero
  // fill also sets the count of controls to 0.
  std::vector<DWORD> storage((sizeof(DLGTEMPLATE) + 3 * sizeof(WORD)) / sizeof(DWORD) + 1, 0);
  auto* dialog = reinterpret_cast<DLGTEMPLATE*>(storage.data());
  dialog->style = kDialogStyle;
  dialog->dwExtendedStyle = kDialogExStyle;
  // Then three empty words: no menu, the standard class, no caption.
  return storage;
}

}  // namespace

bool ModalDialog::ShowModal(const std::string& caption) {
  caption_ = WideFromUtf8(caption);
  const std::vector<DWORD> dialog = EmptyTemplate();
  const INT_PTR result = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner_,
      &ModalDialog::Procedure, reinterpret_cast<LPARAM>(this));
  // A dialog that could not be created gives another result and so counts as cancelled.
  return result == IDOK;
}

void ModalDialog::Cancel() {
  if (hwnd_ != nullptr) EndDialog(hwnd_, IDCANCEL);
}

// Uses hwnd_, dpi_ and font_, so it works from OnInit on, not before the dialog is shown.
HWND ModalDialog::AddControl(const wchar_t* className, const std::string& text, DWORD style,
                             const PixelRect& place, int id, DWORD exStyle) {
  const RECT at = RectAtDpi(place, dpi_);
  const HWND control = CreateWindowExW(
      exStyle, className, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, at.left,
      at.top, at.right - at.left, at.bottom - at.top, hwnd_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  UseFont(control, font_.get());
  return control;
}

void ModalDialog::AddOkCancel(const PixelRect& ok, const PixelRect& cancel) {
  // Procedure knows the two buttons by these ids.
  AddControl(L"BUTTON", "&Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, ok, IDOK);
  AddControl(L"BUTTON", "&Cancel", WS_TABSTOP | BS_PUSHBUTTON, cancel, IDCANCEL);
}

void ModalDialog::SizeAndCentre() {
  const SIZE client{ScaledToDpi(client_.width, dpi_), ScaledToDpi(client_.height, dpi_)};
  const SIZE frame = FrameSizeFor(client, kDialogStyle, kDialogExStyle, dpi_);
  RECT around{};
  // Without an owner, or when its rectangle cannot be read, the work area of the primary screen
  // takes its place.
  if (owner_ == nullptr || !GetWindowRect(owner_, &around)) {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
  }
  // An owner from 100 to 900 and a frame 300 wide give 100 + (800 - 300) / 2 = 350.
  const int left = around.left + (around.right - around.left - frame.cx) / 2;
  const int top = around.top + (around.bottom - around.top - frame.cy) / 2;
  SetWindowPos(hwnd_, nullptr, left, top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR ModalDialog::Initialise() {
  SetWindowTextW(hwnd_, caption_.c_str());
  // The font and the size below are computed from this dpi, and OnInit places its controls with
  // it, so it comes first.
  dpi_ = WindowDpi(owner_ != nullptr ? owner_ : hwnd_);
  font_ = DialogFont(dpi_);
  SizeAndCentre();
  const bool focused = OnInit();
  // FALSE: the dialog gave the focus itself.
  return focused ? FALSE : TRUE;
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<ModalDialog*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    dialog->hwnd_ = hwnd;
    return dialog->Initialise();
  }
  auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG has stored the pointer; they get the default
  // handling.
  if (dialog == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        // Must run before EndDialog, so that OnOk can still read the controls.
        dialog->OnOk();
        EndDialog(hwnd, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(hwnd, IDCANCEL);
      } else {
        dialog->OnCommand(id, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      }
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      // From here on Cancel does nothing and Handle returns null, until the dialog is shown again.
      dialog->hwnd_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace isp::wingui
