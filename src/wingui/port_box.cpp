/*
 * Shows a port list model as a scrolling column of radio buttons and passes clicks back to it.
 * MakeButtons rebuilds the column, and the position of a button in buttons_ is also its entry
 * index in the model, which is how OnMessage turns a click into a PortClick. Wheel, scroll bar and
 * focus changes all end in ScrollTo, which keeps scrolled_, the child windows and the scroll bar
 * in step. Create has to come first, since the other work needs the window, its dpi and its font.
 */
#include "wingui/port_box.h"

#include <algorithm>

#include "win32/wide_text.h"
#include "wingui/dpi.h"
#include "wingui/fonts.h"

namespace isp::wingui {

namespace {

// Button i gets id 1000 + i, but notifications are matched by window handle in IndexOf, not by
// this id.
constexpr int kFirstButtonId = 1000;
constexpr int kWheelPixels = 18;  // one button's pitch at 96 dpi

int ClientHeight(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.bottom;
}

}  // namespace

void PortBox::Create(HWND dialog, const PixelRect& place, int dpi, HFONT font) {
  dpi_ = dpi;
  font_ = font;
  // A control parent: the dialog manager's Tab and arrow keys reach the
  // buttons inside.
  CreateWindowOf(L"IspPortBox", WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT,
                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN, dialog,
                 RectAtDpi(place, dpi));
}

// The box keeps a pointer to the model for later clicks, so the model must outlive its use here.
// The old buttons are destroyed first, and scrolled_ returns to 0 because the new ones are placed
// at their unscrolled positions.
void PortBox::MakeButtons(PortList& ports) {
  ports_ = &ports;
  for (const HWND button : buttons_) DestroyWindow(button);
  buttons_.clear();
  scrolled_ = 0;
  // One more than the ports, for the "&none" entry at index 0.
  const int count = ports.PortCount() + 1;
  contentHeight_ = ScaledToDpi(PortListHeight(count), dpi_);
  const bool scrolls = contentHeight_ > ClientHeight(Handle());
  // Shown or hidden before the client width is read below, because a visible scroll bar narrows
  // the client area that the buttons are stretched to.
  ShowScrollBar(Handle(), SB_VERT, scrolls);
  RECT client{};
  GetClientRect(Handle(), &client);
  for (int i = 0; i < count; ++i) {
    PixelRect place = PortButtonPlace(i);
    const RECT at = RectAtDpi(place, dpi_);
    // As wide as the box allows: a button takes a click on its mark and its name.
    const int width = std::max<int>(at.right - at.left, client.right - at.left);
    // The first button starts the group that the arrow keys move in.
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_NOTIFY |
                        (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    const HWND button =
        CreateWindowExW(0, L"BUTTON", WideFromUtf8(ports.Caption(i)).c_str(), style, at.left,
                        at.top, width, at.bottom - at.top, Handle(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)),
                        GetModuleHandleW(nullptr), nullptr);
    // A new control starts with the system font, so each button is given the dialog's.
    UseFont(button, font_);
    EnableWindow(button, ports.Enabled(i));
    SendMessageW(button, BM_SETCHECK, i == ports.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    buttons_.push_back(button);
  }
  SCROLLINFO scroll{};
  scroll.cbSize = sizeof scroll;
  scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive, hence the - 1. With 300 pixels of buttons in a box of 200, nMax is 299
  // and nPage 200, so the thumb stops at 299 - 200 + 1 = 100, the same limit that ScrollTo
  // computes as 300 - 200.
  scroll.nMax = std::max(contentHeight_ - 1, 0);
  scroll.nPage = static_cast<UINT>(ClientHeight(Handle()));
  SetScrollInfo(Handle(), SB_VERT, &scroll, TRUE);
}

void PortBox::FocusChecked() {
  const int checked = ports_ != nullptr ? ports_->Checked() : -1;
  // Without a model, a checked entry or a button for it, the focus stays where it is.
  if (checked < 0 || checked >= static_cast<int>(buttons_.size())) return;
  SetFocus(buttons_[checked]);
  // SetFocus alone would scroll through BN_SETFOCUS, but a button that already has the focus sends
  // none.
  ScrollIntoView(buttons_[checked]);
}

int PortBox::IndexOf(HWND control) const {
  const auto found = std::find(buttons_.begin(), buttons_.end(), control);
  return found == buttons_.end() ? -1 : static_cast<int>(found - buttons_.begin());
}

// Accepts any position and clamps it, so callers may pass one before the start or past the end.
// When everything fits, the upper limit is 0 and nothing moves.
void PortBox::ScrollTo(int position) {
  const int room = ClientHeight(Handle());
  position = std::clamp(position, 0, std::max(contentHeight_ - room, 0));
  if (position == scrolled_) return;
  // Going from 0 to 18 scrolls by -18, which moves the content up. SW_SCROLLCHILDREN moves the
  // button windows themselves, so their real positions always include scrolled_.
  ScrollWindowEx(Handle(), 0, scrolled_ - position, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  scrolled_ = position;
  SetScrollPos(Handle(), SB_VERT, position, TRUE);
}

void PortBox::ScrollIntoView(HWND button) {
  RECT place{};
  GetWindowRect(button, &place);
  // The two points are the rectangle's corners, turned from screen to box coordinates.
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&place), 2);
  const int room = ClientHeight(Handle());
  // Moves only as far as needed. In a box 200 high scrolled to 40, a top at -10 gives 30, and a
  // bottom at 215 gives 40 + 215 - 200 = 55.
  if (place.top < 0) ScrollTo(scrolled_ + place.top);
  if (place.bottom > room) ScrollTo(scrolled_ + place.bottom - room);
}

LRESULT PortBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto button = reinterpret_cast<HWND>(lParam);
      const int index = IndexOf(button);
      if (index < 0 || ports_ == nullptr) break;
      // An automatic radio button has already changed its mark when BN_CLICKED arrives, so only
      // the button that now holds the mark reaches the model.
      if (HIWORD(wParam) == BN_CLICKED && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        ports_->PortClick(index);
      }
      // Sent because the buttons have BS_NOTIFY; it keeps the focused button visible as the
      // keyboard moves through the list.
      if (HIWORD(wParam) == BN_SETFOCUS) ScrollIntoView(button);
      return 0;
    }
    case WM_SETFOCUS:
      // The box itself takes no keys: the checked button does.
      FocusChecked();
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO scroll{};
      scroll.cbSize = sizeof scroll;
      // SIF_ALL includes nTrackPos, the full 32-bit thumb position; the message itself carries
      // only 16 bits of it.
      scroll.fMask = SIF_ALL;
      GetScrollInfo(Handle(), SB_VERT, &scroll);
      const int line = ScaledToDpi(kWheelPixels, dpi_);
      const int page = static_cast<int>(scroll.nPage);
      const struct {
        int request;
        int position;
      } moves[] = {{SB_LINEUP, scrolled_ - line},
                   {SB_LINEDOWN, scrolled_ + line},
                   {SB_PAGEUP, scrolled_ - page},
                   {SB_PAGEDOWN, scrolled_ + page},
                   {SB_THUMBTRACK, scroll.nTrackPos},
                   {SB_THUMBPOSITION, scroll.nTrackPos},
                   {SB_TOP, 0},
                   {SB_BOTTOM, contentHeight_}};
      // Requests not in the table, such as SB_ENDSCROLL, move nothing. SB_BOTTOM's position is
      // past the end and is clamped by ScrollTo.
      for (const auto& move : moves) {
        if (move.request == LOWORD(wParam)) ScrollTo(move.position);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // A turn away from the user is positive and scrolls up, so one notch at 96 dpi takes 18 from
      // scrolled_.
      ScrollTo(scrolled_ - notches * ScaledToDpi(kWheelPixels, dpi_));
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Gives the buttons the dialog's face colour. The brush belongs to the system and must not
      // be deleted.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
      break;
  }
  return WindowObject::OnMessage(message, wParam, lParam);
}

}  // namespace isp::wingui
