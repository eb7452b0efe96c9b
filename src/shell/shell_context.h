#pragma once

#include "link/link.h"
#include "link/port_list.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/program_list.h"
#include "run/run_events.h"
#include "run/session.h"
#include "shell/window_state.h"

namespace isp {

// The objects the shell works on, owned by the program's main (or a test)
// and passed by reference.
struct ShellContext {
  Session& session;
  LoadedProgram& program;
  ProgramList& programs;
  const PackageLoader& loader;
  Link& link;
  PortList& ports;
  RunEvents& events;
  WindowState& window;
};

}  // namespace isp
