#pragma once

#include <array>
#include <ostream>
#include <string_view>

namespace isp {

// The process exit code: the outcome of the last programming run, through
// which a production script learns what happened. Each run overwrites it.
enum class ExitCode : int {
  kNoRun = 0,       // no run has set an outcome since start
  kNoProgram = 1,   // no usable program in the package, or none to load
  kPortFailed = 2,  // the port did not open
  // The program was not written: the device was not reached, or the run
  // ended before comparing (also the second pass after an ISP-module update
  // that was written: the update stays, the program was not written).
  kNothingWritten = 3,
  kNotCompleted = 4,  // the device's program differs; the update was declined, failed or stopped
  kSame = 5,          // the device already holds the same program; nothing written
  kWritten = 6,       // written and verified
  kUsageError = 64,   // a command line, settings file or log file that cannot be used
};

constexpr int Code(ExitCode code) {
  return static_cast<int>(code);
}

// Codes 4, 5 and 6: the run reached the device's loader and compared its program.
constexpr bool DeviceReached(ExitCode code) {
  return code == ExitCode::kNotCompleted || code == ExitCode::kSame || code == ExitCode::kWritten;
}

// What the code means, in words for a console or a log.
constexpr std::string_view Meaning(ExitCode code) {
  constexpr std::array<std::string_view, 7> kRunOutcomes = {
      "no run set an outcome",
      "no usable program",
      "the port did not open",
      "the program was not written: the device was not reached, or the run ended before "
      "comparing",
      "the update was not completed",
      "the device already holds this program",
      "the program was written and verified",
  };
  if (code == ExitCode::kUsageError) return "a command line or file that cannot be used";
  const int n = Code(code);
  return n >= 0 && n < static_cast<int>(kRunOutcomes.size()) ? kRunOutcomes[n] : "unknown";
}

inline std::ostream& operator<<(std::ostream& out, ExitCode code) {
  return out << Code(code);
}

}  // namespace isp
