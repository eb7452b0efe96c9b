#pragma once

#include "wingui/win32_api.h"

namespace isp::wingui {

// A window of a class of the program's own whose messages one C++ object
// answers. The object must outlive its window; its destructor destroys a
// window still there.
class WindowObject {
 public:
  WindowObject() = default;
  virtual ~WindowObject();
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  HWND Handle() const { return hwnd_; }

 protected:
  // Makes the window, registering `className` on first use.
  void CreateWindowOf(const wchar_t* className, DWORD exStyle, DWORD style, HWND parent,
                      const RECT& place, int id = 0);
  // Every message of the window; the default hands it to DefWindowProc.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
};

}  // namespace isp::wingui
