// The console's requests to end the program, on Windows.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <utility>

#include "end_signals.h"
#include "updater_parts.h"
#include "win32/win32_child_processes.h"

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

// The parent of several ports' updaters asks one to end through an event
// it handed down, since the child has no console of its own to be sent
// Ctrl+C on. Its setting is taken as Ctrl+C.
void CALLBACK OnParentEndRequest(void*, BOOLEAN) {
  OnConsoleControl(CTRL_C_EVENT);
}

void WatchParentEndEvent() {
  wchar_t value[32] = {};
  const DWORD length = GetEnvironmentVariableW(Win32ChildProcesses::kEndEventVariable, value, 32);
  if (length == 0 || length >= 32) return;
  const auto handle =
      reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(value, nullptr, 10)));
  // Not handed on to this updater's own children, if it has any.
  SetEnvironmentVariableW(Win32ChildProcesses::kEndEventVariable, nullptr);
  HANDLE wait = nullptr;
  RegisterWaitForSingleObject(&wait, handle, OnParentEndRequest, nullptr, INFINITE,
                              WT_EXECUTEDEFAULT);
}

}  // namespace

void CatchEndSignals() {
  if (wakeEvent.load() == nullptr) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  WatchParentEndEvent();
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
