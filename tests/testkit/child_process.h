#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace isp::testsupport {

// A program run as a child process with no input and its standard output on
// a pipe that the test reads (and may close). Its error output goes to a
// file when one is named, else to a second pipe gathered at its end.
// `environment` ("NAME=value") is added to the test's own. With
// `terminalInput` its input is a pseudo-terminal that nobody types on, so
// that it asks its questions there and waits for answers.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& errorFile = {}, const std::vector<std::string>& environment = {},
               bool terminalInput = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Reads its output until `text` has appeared; false when it did not
  // within timeoutMs or the output ended first.
  bool WaitForOutput(const std::string& text, int timeoutMs);
  // Closes the test's end of the output pipe: its next write fails.
  void CloseOutput();
  void Signal(int signal);
  // Types `text` on its input terminal (terminalInput only).
  void Type(const std::string& text);
  // Waits for the end: the exit code, or nothing when it did not end within
  // timeoutMs (it is then killed) or died of a signal.
  std::optional<int> Wait(int timeoutMs);
  const std::string& Output() const { return output_; }
  // Its error output up to its end, when it goes to a pipe.
  const std::string& Errors() const { return errors_; }

 private:
  // Reads what its output pipe holds now, unless the test closed it.
  void DrainOutput();
  void CollectErrors();

  pid_t pid_ = -1;
  int out_ = -1;
  int terminal_ = -1;  // the input terminal's far end
  int err_ = -1;
  std::string output_;
  std::string errors_;
};

}  // namespace isp::testsupport
