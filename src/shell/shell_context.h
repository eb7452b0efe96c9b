#pragma once

#include "run/run_context.h"
#include "shell/window_state.h"

namespace isp {

// What the shell works on: the objects of the programming run, and the
// window state that the run sees only as its RunWindow. Owned by the
// program's main (or a test) and passed by reference.
struct ShellContext {
  RunContext& run;
  WindowState& window;
};

}  // namespace isp
