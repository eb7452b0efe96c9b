#pragma once

#include <functional>
#include <map>
#include <string>

#include "shell/window_layout.h"
#include "wingui/gdi_handle.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// A button drawn as one of two icons of the program's resources: an active
// one while it can be clicked and a faded one while it cannot. Its hint
// shows in either state. It never takes the keyboard focus; the window's
// keys stand in for it.
class ImageButton final : public WindowObject {
 public:
  // Makes the button at `place` with `hint` in the window's tooltip control.
  void Create(HWND parent, const PixelRect& place, int dpi, HWND tooltips, const std::string& hint);
  // Icons of the new size for `dpi`; the button's new place is the caller's.
  void SetDpi(int dpi);

  // Clickable from now on, showing the icon `iconName`.
  void KWenable(const std::string& iconName) { Show(true, iconName); }
  // No longer clickable, showing the icon `iconName`.
  void KWdisable(const std::string& iconName) { Show(false, iconName); }

  bool Active() const { return active_; }
  const std::string& IconName() const { return iconName_; }
  // Called for a click (press and release of the left button over the
  // button) while it is active.
  void SetClickHandler(std::function<void()> handler) { onClick_ = std::move(handler); }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show(bool active, const std::string& iconName);
  void Paint(HDC dc);
  HICON Icon(const std::string& name);

  int iconSize_ = 0;
  bool active_ = false;
  bool pressed_ = false;
  std::string iconName_;
  std::map<std::string, IconHandle> icons_;  // loaded at iconSize_
  std::function<void()> onClick_;
};

}  // namespace isp::wingui
