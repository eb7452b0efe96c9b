#pragma once

#include <functional>
#include <vector>

#include "link/port_list.h"
#include "shell/window_layout.h"
#include "wingui/window_object.h"

namespace isp::wingui {

// The port dialog's list of ports: a framed box of radio buttons ("&none"
// first, then the ports), one per entry of the port list model, that
// scrolls when they do not fit. A click on a button chooses its port in the
// model.
class PortBox final : public WindowObject {
 public:
  void Create(HWND dialog, const PixelRect& place, int dpi, HFONT font);

  // Makes the buttons anew from the model: captions, enabled, checked.
  void MakeButtons(PortList& ports);
  // Gives the focus to the checked button and scrolls it into view.
  void FocusChecked();
  HWND LastButton() const { return buttons_.empty() ? nullptr : buttons_.back(); }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The button of `control`, or -1.
  int IndexOf(HWND control) const;
  void ScrollTo(int position);
  void ScrollIntoView(HWND button);

  int dpi_ = 96;
  HFONT font_ = nullptr;
  PortList* ports_ = nullptr;
  std::vector<HWND> buttons_;
  int contentHeight_ = 0;  // pixels, all buttons
  int scrolled_ = 0;       // pixels scrolled down
};

}  // namespace isp::wingui
