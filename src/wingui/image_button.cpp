/*
 * Draws a picture button and turns mouse messages into a click callback. Show records the state
 * and the icon name and asks for a repaint; Paint then fetches the icon through a cache filled on
 * first use. A click needs the press, the release point and the active state to agree.
 */
#include "wingui/image_button.h"

#include <cctype>

#include "win32/wide_text.h"
#include "wingui/dpi.h"

namespace isp::wingui {

namespace {

constexpr int kIconPixels = 31;  // at 96 dpi

// The icon resource `name`: resource names are matched without regard to case.
IconHandle LoadIconResource(const std::string& name, int size) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return IconHandle(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), WideFromUtf8(upper).c_str(),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

void AddHint(HWND tooltips, HWND button, const std::string& hint) {
  std::wstring text = WideFromUtf8(hint);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The id is a window handle, and the tooltip control subclasses that window, so the button
  // relays no mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(button);
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = text.data();
  SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void ImageButton::Create(HWND parent, const PixelRect& place, int dpi, HWND tooltips,
                         const std::string& hint) {
  iconSize_ = ScaledToDpi(kIconPixels, dpi);
  CreateWindowOf(L"IspImageButton", 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
                 RectAtDpi(place, dpi));
  AddHint(tooltips, Handle(), hint);
}

void ImageButton::SetDpi(int dpi) {
  iconSize_ = ScaledToDpi(kIconPixels, dpi);
  // The cached icons have the old size; the next Paint loads the current name again at the new
  // one.
  icons_.clear();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void ImageButton::Show(bool active, const std::string& iconName) {
  active_ = active;
  // The same picture needs no repaint, but active_ has already changed above.
  if (iconName == iconName_) return;
  iconName_ = iconName;
  InvalidateRect(Handle(), nullptr, TRUE);
}

HICON ImageButton::Icon(const std::string& name) {
  auto found = icons_.find(name);
  // A failed load is kept as null too, so it is not tried again until SetDpi empties the cache;
  // Paint then leaves the plain background.
  if (found == icons_.end()) found = icons_.emplace(name, LoadIconResource(name, iconSize_)).first;
  return found->second.get();
}

void ImageButton::Paint(HDC dc) {
  RECT client{};
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (iconName_.empty()) return;
  if (const HICON icon = Icon(iconName_); icon != nullptr) {
    DrawIconEx(dc, 0, 0, icon, iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
  }
}

LRESULT ImageButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(Handle(), &paint);
      Paint(dc);
      EndPaint(Handle(), &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      pressed_ = true;
      // With the capture the release arrives here even when the mouse has left the button.
      SetCapture(Handle());
      return 0;
    case WM_LBUTTONUP: {
      // Read before ReleaseCapture, which sends WM_CAPTURECHANGED at once and clears pressed_.
      const bool wasPressed = pressed_;
      pressed_ = false;
      ReleaseCapture();
      RECT client{};
      GetClientRect(Handle(), &client);
      // The coordinates are signed: a release one pixel left of the button comes as 65535 and must
      // become -1 to fall outside.
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // The state at the release counts: a button made inactive while the
      // mouse was down does not fire.
      if (wasPressed && PtInRect(&client, at) && active_ && onClick_) onClick_();
      return 0;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      return 0;
    default:
      return WindowObject::OnMessage(message, wParam, lParam);
  }
}

}  // namespace isp::wingui
