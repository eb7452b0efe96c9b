/*
 * Ties a C++ object to a window. CreateWindowOf passes the object's pointer along with the
 * creation, Procedure stores it in the window's user data at WM_NCCREATE, and later messages go
 * through it to the virtual OnMessage.
 */
#include "wingui/window_object.h"

namespace isp::wingui {

WindowObject::~WindowObject() {
  // Derived parts are already gone here, so messages sent by DestroyWindow reach only this class's
  // OnMessage.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

void WindowObject::CreateWindowOf(const wchar_t* className, DWORD exStyle, DWORD style, HWND parent,
                                  const RECT& place, int id) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  // A class name is registered once; later windows of that name reuse it.
  if (!GetClassInfoExW(instance, className, &known)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowObject::Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
  }
  CreateWindowExW(exStyle, className, L"", style, place.left, place.top, place.right - place.left,
                  place.bottom - place.top, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

LRESULT WindowObject::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK WindowObject::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* object =
        static_cast<WindowObject*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set this early so that Handle() works in messages sent before CreateWindowExW returns.
    object->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }
  auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, when no object is attached yet.
  if (object == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  const LRESULT result = object->OnMessage(message, wParam, lParam);
  // The window's last message: clearing hwnd_ keeps the destructor from destroying it again.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    object->hwnd_ = nullptr;
  }
  return result;
}

}  // namespace isp::wingui
