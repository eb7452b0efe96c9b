#pragma once

#include <cstdint>

#include "run/run_context.h"

// Whether a device is on the run's port now, asked the only way a device
// answers: by entering its loader. A station asks it after each device to
// learn when the operator has taken that device off the line.
namespace isp {

// How long a probe waits where the entry would wait without a limit (a
// prompt that only the operator's act brings): such a device does not
// answer a probe, and the next run waits for that act instead.
inline constexpr std::uint32_t kProbeOpenWaitMs = 3000;

// Tries the entry of the loaded program's device type on the chosen port,
// as a run in the same mode would, and restarts a loader that answers with
// the end sequence's restart command, which leaves the device running its
// program as the run before left it. Nothing is reported and nobody is
// asked: a failed command ends the probe instead of asking "Error - try
// again ?". True when the loader answered. The port is closed afterwards
// and the run control left as a run leaves it. A stop (an end request)
// ends the probe at its next wait before the restart, which then says false.
bool DeviceAnswers(RunContext& context, std::uint32_t openWaitMs = kProbeOpenWaitMs);

}  // namespace isp
