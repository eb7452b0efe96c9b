#pragma once

#include <cstdint>

#include "run/exit_code.h"

namespace isp {

// Why a programming run ended.
enum class RunEnd : std::uint8_t {
  kCompleted,        // the end sequence ran to its end: the device restarted
  kStopped,          // Stop, Escape, a No to "Error - try again ?", or the
                     // write cycle's pass bound, which stands for that No
  kChoiceCancelled,  // the port, program or card-address choice was cancelled
  kNoSuchProgram,    // the package holds no program of the number tried
  kNoUsableProgram,  // the program has no device type (exit code 1)
  kPortNotOpened,    // exit code 2
  kWaitRanOut,       // the run ended in a timed wait, or after one that nothing closed
  kPortLost,         // the port went away: a wait ended as if it ran out
  kBound,            // an unattended bound ended a command or a read
  kFailed,           // a step failed or was refused, and the run ended there
};

// What one programming run returns: all the Program handler needs to decide
// whether to try the next program, whether the next click keeps the port,
// and how the last line is marked.
struct RunOutcome {
  ExitCode exitCode = ExitCode::kNoRun;  // the process exit code as the run left it
  bool loaderReached = false;            // the device's ISP loader answered
  RunEnd why = RunEnd::kFailed;
  // The run loaded the program picked by hand in the program dialog (in this
  // run or an earlier one): no other program is tried.
  bool programChosenByHand = false;
};

}  // namespace isp
