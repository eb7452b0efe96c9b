#pragma once

#include <cstdint>

#include "run/programming_run_state.h"
#include "run/run_context.h"

// The end of a run that reached the device's loader: the restart command,
// the success line after a verified write, the restore of the default
// settings where the family has one, and the final exit code.
namespace isp {

enum class EndSequenceEnd : std::uint8_t {
  kEndRun,      // the restart was not acknowledged, or a wait was stopped
  kRestartRun,  // the ISP-module update is in: the run repeats itself for the program
  kDone,        // the run ended normally
};

EndSequenceEnd EndSequence(RunContext& context, RunState& state);

}  // namespace isp
