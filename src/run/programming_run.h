#pragma once

#include "common/operator_interface.h"
#include "link/link.h"
#include "link/port_list.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/program_list.h"
#include "run/run_events.h"
#include "run/run_window.h"
#include "run/session.h"

namespace isp {

// Everything one programming run works with. The shell owns the objects and
// passes them by reference; a test builds as many independent sets as it
// needs.
struct RunContext {
  Session& session;
  LoadedProgram& program;
  ProgramList& programs;
  const PackageLoader& loader;
  Link& link;
  PortList& ports;
  RunEvents& events;
  Operator& op;
  RunWindow& window;
};

// One programming run: port, program and card choices, load, entry, the
// identification and decision, the write cycle and the end sequence. Leaves
// its outcome in session.exitCode, session.contactFlag and the link's flags.
void Programowanie(RunContext& context);

}  // namespace isp
