#pragma once

#include <ostream>
#include <string>

#include "shell/command_line.h"

namespace isp {

// Where the window tells of a start-up that cannot go on: its operator may
// have started it from the desktop, with no console to read the error
// stream.
class StartFailureBox {
 public:
  virtual ~StartFailureBox() = default;
  // Shows `text` and returns when the operator has closed the box.
  virtual void Show(const std::string& text) = 0;
};

// What stops the start-up: a command line in error (whose report adds the
// usage text), or a settings file or log file that cannot be used.
struct StartFailure {
  std::string reason;
  bool commandLineError = false;
};

// Writes "isp: " and the reason (and the usage text after a command-line
// error) to `err`. With a `box` (a start in the window) the same text is
// shown there too and waited for, unless the command line names an
// automation keyword: a production script gets its exit code at once and
// never waits on a click. Returns kUsageError.
int ReportStartFailure(const StartFailure& failure, const CommandLine& commandLine,
                       std::ostream& err, StartFailureBox* box);

}  // namespace isp
