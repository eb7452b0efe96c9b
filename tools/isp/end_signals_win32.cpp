// The console's requests to end the program, on Windows.
#include <windows.h>

#include <atomic>
#include <utility>

#include "end_signals.h"
#include "updater_parts.h"

namespace isp {

namespace {

std::atomic<bool> endRequested{false};
// Auto-reset: wakes one wait of the host per request. Null until
// CatchEndSignals made it.
std::atomic<HANDLE> wakeEvent{nullptr};

// The system calls this on a thread of its own: it only notes the request
// and wakes the main thread's wait, which acts on it.
BOOL WINAPI OnConsoleControl(DWORD event) {
  endRequested = true;
  if (HANDLE wake = wakeEvent.load(); wake != nullptr) SetEvent(wake);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The console closed, a log-off, a shutdown: the system ends the process
  // once this returns, so it returns only when the process ends anyway,
  // giving the run the time the system allows to reach its end.
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchEndSignals() {
  if (wakeEvent.load() == nullptr) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void EndQuestionsOnEndSignal() {
  // The console's read of a question is left as it is here.
}

bool TakeEndSignal() {
  return endRequested.exchange(false);
}

EndSignalWatch WatchEndSignals(UpdaterLine& line, std::function<void()> onSignal) {
  HANDLE wake = wakeEvent.load();
  if (wake == nullptr) return nullptr;
  Win32Host& host = line.systemHost;
  host.Watch(wake, [onSignal = std::move(onSignal)] {
    if (TakeEndSignal()) onSignal();
  });
  return EndSignalWatch(wake, [&host](HANDLE event) { host.Unwatch(event); });
}

}  // namespace isp
