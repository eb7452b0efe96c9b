#pragma once

#include <optional>
#include <string>
#include <vector>

#include "testkit/child_process.h"

namespace isp::devsim::pty {

// The isp-devsim program run as a child process, its output on pipes.
class DevsimProcess {
 public:
  explicit DevsimProcess(const std::vector<std::string>& args)
      : process_(ISP_DEVSIM_BINARY, args) {}

  bool Started() const { return process_.Started(); }
  // The first line it prints, without the line feed, or nothing when it has
  // printed none within timeoutMs or has ended.
  std::optional<std::string> FirstLine(int timeoutMs);
  // Sends the signal and waits for the end: the exit code, or nothing when
  // it did not end within timeoutMs (it is then killed) or died of a signal.
  std::optional<int> Stop(int signal, int timeoutMs) {
    if (!process_.Started()) return std::nullopt;
    process_.Signal(signal);
    return process_.Wait(timeoutMs);
  }
  // Waits for it to end by itself.
  std::optional<int> Wait(int timeoutMs) { return process_.Wait(timeoutMs); }
  // What it printed on its error output up to its end.
  const std::string& Errors() const { return process_.Errors(); }

 private:
  testsupport::ChildProcess process_;
};

// A path for a link in a fresh temporary directory, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

}  // namespace isp::devsim::pty
