/*
 * Reports a failed start on the error stream and, where allowed, in a box, and returns the usage
 * error code.
 */
#include "shell/start_failure.h"

namespace isp {

int ReportStartFailure(const StartFailure& failure, const CommandLine& commandLine,
                       std::ostream& err, StartFailureBox* box) {
  const std::string usage = failure.commandLineError ? UsageText() : std::string();
  // Flushed now because Show below blocks until the box is closed.
  err << "isp: " << failure.reason << "\n" << usage << std::flush;
  if (box != nullptr && !NamesAutomationKeyword(commandLine)) {
    box->Show(usage.empty() ? failure.reason : failure.reason + "\n\n" + usage);
  }
  return kUsageError;
}

}  // namespace isp
