#pragma once

#include <windows.h>

#include <vector>

#include "seams/child_processes.h"

namespace isp {

// Child processes on Windows: started with CreateProcess in a process group
// of their own, so that a console's Ctrl+C reaches the parent alone, their
// output read through anonymous pipes that each wait looks into. A child has
// no console to be sent Ctrl+C on: each gets an event of its own instead,
// named to it by kEndEventVariable, whose setting the updater takes as the
// request to end that Ctrl+C makes.
class Win32ChildProcesses final : public ChildProcesses {
 public:
  Win32ChildProcesses() = default;
  ~Win32ChildProcesses() override;
  Win32ChildProcesses(const Win32ChildProcesses&) = delete;
  Win32ChildProcesses& operator=(const Win32ChildProcesses&) = delete;

  bool Start(std::size_t child, const std::vector<std::string>& arguments) override;
  std::vector<ChildNews> Wait(std::uint32_t ms) override;
  void AskAllToEnd() override;
  bool AnyRunning() const override;

  // How often a wait looks into the pipes: anonymous pipes cannot be waited
  // on, so a wait sleeps in steps this long, about 0.1 % of a core.
  static constexpr DWORD kLookMs = 20;
  // The environment variable that hands a child its end event's handle.
  static constexpr const wchar_t* kEndEventVariable = L"ISP_END_EVENT";

 private:
  struct Child {
    std::size_t index = 0;
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE output = nullptr;  // the pipe's reading end
    HANDLE endEvent = nullptr;
    bool running = false;
  };
  // Takes what the child's pipe holds; false when nothing did.
  static bool Drain(Child& child, std::string& into);

  std::vector<Child> children_;
};

}  // namespace isp
