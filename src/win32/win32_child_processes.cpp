/*
 * Starts child processes, collects their output and asks them to end. Start gives each child a
 * pipe and an end event and records them in children_; Wait polls those pipes and processes and
 * turns what it finds into news. Only Wait notices that a child has ended, so it has to be called
 * again after AskAllToEnd.
 */
#include "win32/win32_child_processes.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/command_words.h"

namespace isp {

namespace {

std::wstring Utf16(const std::string& text) {
  // MultiByteToWideChar treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

HANDLE OpenNul(DWORD access) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                     0, nullptr);
}

}  // namespace

// Children still running are ended by force. TerminateProcess returns before the process is gone,
// hence the wait, which is bounded at two seconds.
Win32ChildProcesses::~Win32ChildProcesses() {
  for (Child& child : children_) {
    if (child.running) {
      TerminateProcess(child.process, 4);
      WaitForSingleObject(child.process, 2000);
    }
    if (child.output != nullptr) CloseHandle(child.output);
    CloseHandle(child.endEvent);
    CloseHandle(child.process);
  }
}

bool Win32ChildProcesses::Start(std::size_t index, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::string commandLine;
  for (const std::string& word : arguments) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += QuoteCommandWord(word, CommandShell::kWindows);
  }
  // CreateProcessW may write into the command line it is given, so it gets a buffer of its own
  // that can be changed.
  std::wstring wideLine = Utf16(commandLine);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return false;
  // Only the writing end goes to the child.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = OpenNul(GENERIC_READ);
  HANDLE errors = OpenNul(GENERIC_WRITE);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writeEnd;
  startup.hStdError = errors;
  // Auto-reset: every request wakes the child once. Inherited by this child
  // alone: it is made inheritable only for its start.
  HANDLE endEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetHandleInformation(endEvent, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  // An inherited handle has the same value in the child, so its number as decimal text is enough.
  // The variable belongs to the whole process, so it is set only around the start and starts must
  // not overlap.
  SetEnvironmentVariableW(
      kEndEventVariable,
      std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(endEvent)))
          .c_str());
  PROCESS_INFORMATION process{};
  const std::wstring program = Utf16(arguments.front());
  const BOOL started =
      CreateProcessW(program.c_str(), wideLine.data(), nullptr, nullptr, TRUE,
                     CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(kEndEventVariable, nullptr);
  SetHandleInformation(endEvent, HANDLE_FLAG_INHERIT, 0);
  // The parent's copy has to go: while it is open the pipe never counts as broken, and Drain would
  // not see that the child closed its end.
  CloseHandle(writeEnd);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
  if (!started) {
    CloseHandle(readEnd);
    CloseHandle(endEvent);
    return false;
  }
  CloseHandle(process.hThread);
  // From here the destructor closes the process and event handles; the pipe is closed by Drain or,
  // failing that, by the destructor.
  children_.push_back({index, process.hProcess, process.dwProcessId, readEnd, endEvent, true});
  return true;
}

// Peeking first keeps ReadFile from blocking, as no more is asked for than is already there. With
// 100000 bytes waiting, the first turn takes 65536 and the second 34464.
bool Win32ChildProcesses::Drain(Child& child, std::string& into) {
  bool took = false;
  while (child.output != nullptr) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(child.output, nullptr, 0, nullptr, &waiting, nullptr)) {
      // The child closed its end: everything it wrote was taken.
      CloseHandle(child.output);
      child.output = nullptr;
      break;
    }
    if (waiting == 0) break;
    std::array<char, 65536> buffer{};
    DWORD got = 0;
    const DWORD wanted = waiting < buffer.size() ? waiting : static_cast<DWORD>(buffer.size());
    if (!ReadFile(child.output, buffer.data(), wanted, &got, nullptr) || got == 0) break;
    into.append(buffer.data(), got);
    took = true;
  }
  return took;
}

// Each pass looks at every child before returning, so one call can bring news of several. A
// child's output always precedes the news of its end. With `ms` 0 there is a single look and no
// sleep.
std::vector<ChildNews> Win32ChildProcesses::Wait(std::uint32_t ms) {
  std::vector<ChildNews> news;
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    for (Child& child : children_) {
      std::string output;
      if (Drain(child, output)) news.push_back({child.index, output, false, std::nullopt});
      if (child.running && WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0) {
        // What it wrote before it ended is still in the pipe.
        std::string last;
        if (Drain(child, last)) news.push_back({child.index, last, false, std::nullopt});
        child.running = false;
        DWORD code = 0;
        ChildNews end{child.index, {}, true, std::nullopt};
        if (GetExitCodeProcess(child.process, &code)) end.exitCode = static_cast<int>(code);
        news.push_back(end);
      }
    }
    const ULONGLONG now = GetTickCount64();
    if (!news.empty() || now >= deadline || !AnyRunning()) return news;
    const ULONGLONG left = deadline - now;
    // The last sleep is cut to the time left: 50 ms without news is slept as about 20, 20 and 10.
    Sleep(static_cast<DWORD>(left < kLookMs ? left : kLookMs));
  }
}

void Win32ChildProcesses::AskAllToEnd() {
  for (const Child& child : children_) {
    if (child.running) SetEvent(child.endEvent);
  }
}

// Tells what the last Wait saw: a child that has exited since still counts as running.
bool Win32ChildProcesses::AnyRunning() const {
  for (const Child& child : children_) {
    if (child.running) return true;
  }
  return false;
}

}  // namespace isp
