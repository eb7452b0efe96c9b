#pragma once

#include <sys/types.h>

#include <vector>

#include "seams/child_processes.h"

namespace isp {

// Child processes on Linux: started with posix_spawn in a process group of
// their own, read through pipes with poll.
class PosixChildProcesses final : public ChildProcesses {
 public:
  PosixChildProcesses() = default;
  ~PosixChildProcesses() override;
  PosixChildProcesses(const PosixChildProcesses&) = delete;
  PosixChildProcesses& operator=(const PosixChildProcesses&) = delete;

  bool Start(std::size_t child, const std::vector<std::string>& arguments) override;
  std::vector<ChildNews> Wait(std::uint32_t ms) override;
  void AskAllToEnd() override;
  bool AnyRunning() const override;

 private:
  struct Child {
    std::size_t index = 0;
    pid_t pid = -1;
    int output = -1;  // the pipe's reading end, -1 once it reached its end
    bool running = false;
  };
  std::vector<Child> children_;
};

}  // namespace isp
