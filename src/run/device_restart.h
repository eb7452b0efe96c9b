#pragma once

#include <cstdint>

#include "link/link.h"
#include "run/run_events.h"

// The loader's restart command: the device leaves its loader and starts the
// program in its flash, which takes whatever the run changed in it (the
// program, an ISP-module update, new option bytes) and brings the device
// back to where its type's entry finds it.
namespace isp {

// Shown on a "Restarting" line. Some types keep talking for a moment after
// it, which is drained. False when the run was aborted meanwhile.
bool RestartDevice(Link& link, RunEvents& events, std::uint8_t deviceType);

}  // namespace isp
