#include "wingui/taskbar_button.h"

#include <shobjidl.h>

namespace isp::wingui {

void SetTaskbarButton(HWND window, bool shown) {
  // The caller's thread may not have COM yet; a second initialisation is
  // harmless and is undone by its own uninitialise.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ITaskbarList* taskbar = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                                 reinterpret_cast<void**>(&taskbar)))) {
    if (SUCCEEDED(taskbar->HrInit())) {
      if (shown) {
        taskbar->AddTab(window);
      } else {
        taskbar->DeleteTab(window);
      }
    }
    taskbar->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace isp::wingui
