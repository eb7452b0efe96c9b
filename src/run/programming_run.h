#pragma once

#include "run/run_context.h"
#include "run/run_outcome.h"

namespace isp {

// One programming run: port, program and card choices, load, entry, the
// identification and decision, the write cycle and the end sequence. Clears
// the link's run control when it starts and when it ends, moves it through
// the run's phases and leaves it idle; sets the exit code in the session at
// its fixed points, reports the end with RunEnded and returns its outcome.
RunOutcome Programowanie(RunContext& context);

}  // namespace isp
