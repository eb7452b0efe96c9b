#pragma once

#include "run/run_context.h"

namespace isp {

// One programming run: port, program and card choices, load, entry, the
// identification and decision, the write cycle and the end sequence. Leaves
// its outcome in session.exitCode, session.contactFlag and the link's run
// control, which it moves through the run's phases and leaves idle, and
// reports it with RunEnded.
void Programowanie(RunContext& context);

}  // namespace isp
