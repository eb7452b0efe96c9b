#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace isp {

// What came from one child process in a wait: bytes of its standard output,
// and its exit code once it ended (nothing when it was ended by a signal or
// could not be started).
struct ChildNews {
  std::size_t child = 0;  // the index it was started with
  std::string output;
  bool ended = false;
  std::optional<int> exitCode;
};

// Child processes of the updater, each with empty input, its standard output
// on a pipe the updater reads and its error output discarded: the updaters
// of a command's several ports. Each runs in its own process group, so that
// a terminal's Ctrl+C reaches the parent alone, which passes it on once.
class ChildProcesses {
 public:
  virtual ~ChildProcesses() = default;
  // Starts `arguments` (the program first) as child number `child`. False
  // when it could not be started; it then counts as ended, with no code.
  virtual bool Start(std::size_t child, const std::vector<std::string>& arguments) = 0;
  // Waits at most `ms` for output or the end of any child still running and
  // returns what came (nothing when the time passed, or none is running).
  virtual std::vector<ChildNews> Wait(std::uint32_t ms) = 0;
  // Asks every child still running to end, as Ctrl+C asks one updater.
  virtual void AskAllToEnd() = 0;
  // True while any child runs.
  virtual bool AnyRunning() const = 0;
};

}  // namespace isp
