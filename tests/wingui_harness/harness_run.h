#pragma once

#include <cstdint>

#include "link/link.h"
#include "link/port_list.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "run/run_events.h"
#include "run/session.h"
#include "seams/operator_interface.h"
#include "shell/window_state.h"

namespace isp::wingui {

// How the harness's pretend device behaves.
enum class HarnessDevice : std::uint8_t {
  kUpdates,      // answers, holds an older program, takes the new one
  kFailsVerify,  // answers, but its flash does not keep what is written
  kSilent,       // never answers: the entry wait runs out
};

struct HarnessRunParts {
  Session& session;
  LoadedProgram& program;
  const PackageLoader& loader;
  Link& link;
  PortList& ports;
  RunEvents& events;
  Operator& op;
  WindowState& window;
  HarnessDevice device = HarnessDevice::kUpdates;
  std::uint32_t blockMs = 40;  // the time one programming block takes
};

// One programming run as the window sees it, without a device: the window
// state, the port dialog, the status lines with their words and progress,
// the question, the exit code; every pause is a timed wait of the link, so
// that Stop and Escape end it as they end a real run.
void HarnessRun(HarnessRunParts& parts);

}  // namespace isp::wingui
