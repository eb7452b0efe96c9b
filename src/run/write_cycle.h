#pragma once

#include <cstdint>

#include "run/programming_run_state.h"
#include "run/run_context.h"

// The write cycle: brings the option bytes or registers into the state the
// program needs, erases the program memory, checks that it is blank, writes
// the program in 128-byte blocks and verifies it. A failed blank check or
// verification starts the cycle again; a device whose protection was lifted
// by new option bytes is sent the restart command and the whole run repeated.
namespace isp {

enum class WriteEnd : std::uint8_t {
  kEndRun,      // a failure, a declined retry or a stop: the run ends (exit code 4)
  kRestartRun,  // restarted to take its new option bytes: the run enters it again
  kVerified,    // every block of the program area compared equal
};

// Passes are bounded by context.limits.writePasses: in automation the run
// then ends; an operator is asked "Error - try again ?".
WriteEnd WriteCycle(RunContext& context, RunState& state);

}  // namespace isp
