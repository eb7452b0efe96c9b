/*
 * Lets a thread wait on handles while its windows stay responsive; a wait ended by messages
 * empties the queue through the pump.
 */
#include "win32/message_pump.h"

namespace isp {

bool PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

MessageWait WaitForMessagesOr(std::span<const HANDLE> handles, DWORD ms) {
  // MWMO_INPUTAVAILABLE: messages that came before the wait wake it too.
  const DWORD woke = MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(),
                                                 ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  // With two handles, index 0 or 1 is a handle and 2 means messages; a time-out (258) falls
  // through to the empty result.
  const DWORD index = woke - WAIT_OBJECT_0;
  if (index < handles.size()) return {static_cast<int>(index), false};
  if (index == handles.size()) {
    PumpPendingMessages();
    return {-1, true};
  }
  return {};
}

}  // namespace isp
