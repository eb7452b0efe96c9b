#pragma once

#include <cstdint>

#include "run/programming_run_state.h"
#include "run/run_context.h"

// Identification and decision: once the device's loader has answered, the
// run raises the line speed where the family allows it, reads the loader's
// version and the description of the program in the device, shows both
// versions, refuses a program for another kind of device, warns of a
// downgrade, replaces the program by the ISP-module update where the loader
// is too old, compares the programs and asks before it writes.
namespace isp {

enum class Decision : std::uint8_t {
  kEndRun,       // a stop or a failure: the run ends where it is
  kEndSequence,  // nothing to write (the same, a conflict, declined): restart the device
  kWrite,        // the write cycle follows; the exit code is 4
};

Decision IdentifyAndDecide(RunContext& context, RunState& state);

}  // namespace isp
