#pragma once

#include <array>
#include <cstddef>
#include <iterator>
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

// The outcomes from best to worst, by what they leave in the devices: a
// station, and a command on several ports, end with the worst of theirs.
// "The same" ranks below "written": 6 says that every device was written
// and verified, which one device that already held the program makes
// untrue, while 5 (the device holds this program) stays true of every
// device. No run at all says nothing of a device. A device that was never
// written (3) still runs the program it had; the port that did not open and
// the missing program reach no device either. One left half written (4) may
// run none, so it is the worst outcome of a run; a command line that cannot
// be used ran nothing it asked for.
inline constexpr ExitCode kOutcomesBestFirst[] = {
    ExitCode::kWritten,    ExitCode::kSame,      ExitCode::kNoRun,        ExitCode::kNothingWritten,
    ExitCode::kPortFailed, ExitCode::kNoProgram, ExitCode::kNotCompleted, ExitCode::kUsageError,
};

// The worse of two outcomes; a code outside the order counts as the worst.
constexpr ExitCode WorseOutcome(ExitCode a, ExitCode b) {
  const auto rank = [](ExitCode code) {
    std::size_t at = 0;
    while (at < std::size(kOutcomesBestFirst) && kOutcomesBestFirst[at] != code) ++at;
    return at;
  };
  return rank(b) > rank(a) ? b : a;
}

inline std::ostream& operator<<(std::ostream& out, ExitCode code) {
  return out << Code(code);
}

}  // namespace isp
