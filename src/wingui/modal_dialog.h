#pragma once

#include <string>

#include "shell/window_layout.h"
#include "wingui/gdi_handle.h"
#include "wingui/win32_api.h"

namespace isp::wingui {

// A modal dialog of fixed client size with only a close box in its title
// bar, centred on its owner, its controls placed in pixels at 96 dpi and
// scaled to the owner's screen. The system's dialog manager gives it its
// keys: Enter presses OK (the default button), Escape and the close box
// press Cancel, Tab moves between the controls.
class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Ends the dialog now as Cancel when it is open (the program is ending).
  void Cancel();
  // The dialog's window while it is open.
  HWND Handle() const { return hwnd_; }

 protected:
  ModalDialog(HWND owner, PixelSize client) : owner_(owner), client_(client) {}

  // Shows the dialog with `caption` until OK or Cancel ends it; true on OK.
  bool ShowModal(const std::string& caption);

  // Makes the controls; true when it gave one the focus itself.
  virtual bool OnInit() = 0;
  // A command of a control other than OK and Cancel.
  virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
  // OK was pressed; the dialog then ends with OK.
  virtual void OnOk() {}

  // A control of the standard class `className` at `place`, in the
  // dialog's font.
  HWND AddControl(const wchar_t* className, const std::string& text, DWORD style,
                  const PixelRect& place, int id = 0, DWORD exStyle = 0);
  // "&Ok" (the default button) and "&Cancel" at their places.
  void AddOkCancel(const PixelRect& ok, const PixelRect& cancel);
  int Dpi() const { return dpi_; }
  HFONT Font() const { return font_.get(); }

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Initialise();
  void SizeAndCentre();

  HWND owner_;
  PixelSize client_;
  std::wstring caption_;
  HWND hwnd_ = nullptr;
  int dpi_ = kDesignDpi;
  FontHandle font_;
};

}  // namespace isp::wingui
