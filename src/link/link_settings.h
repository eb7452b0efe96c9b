#pragma once

#include <cstdint>

#include "link/link_target.h"

namespace isp {

// Where nobody answers (an automatic run, the answering policy of --yes),
// the answers to "Error - try again ?" come from a policy and a line may
// never fall quiet: these bound what would otherwise repeat for ever.
struct UnattendedBounds {
  // Yes answers to the retry question within one command; the next failure
  // ends the command as a No would.
  int retryAnswers = 3;
  // The longest ISPquiet waits for its second of silence.
  std::uint32_t quietWaitMs = 30000;
};

// What the link is told for one pass of a run, in one value: the run sets it
// once the pass has loaded its program. Within the pass only what the pass
// learns changes it (the program the ISP-module update loads, the device's
// clock rate), each through its own call of the link.
struct LinkSettings {
  // The loaded program as the link sees it.
  LinkTarget target;
  // "&Direct connection" of the port dialog: gateway devices are then talked
  // to without the gateway frame.
  bool directConnection = false;
  // The device runs at 24 MHz; doubles the count of ISPtiming.
  bool clock24 = false;
  // Nobody answers this run's questions: the bounds apply. Unset, an
  // operator decides, until the program is asked to end (see RunControl).
  bool unattended = false;
  UnattendedBounds bounds;
};

}  // namespace isp
