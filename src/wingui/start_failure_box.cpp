#include "wingui/start_failure_box.h"

#include "win32/wide_text.h"
#include "wingui/win32_api.h"

namespace isp::wingui {

void Win32StartFailureBox::Show(const std::string& text) {
  // In front: started from the desktop, nothing else of the program shows.
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"ISP", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace isp::wingui
