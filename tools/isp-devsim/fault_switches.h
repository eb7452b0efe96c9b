#pragma once

#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "devsim_options.h"

namespace isp::devsim::tool {

// Switches one --fault on: in the loader, the application or the line.
// Throws UsageError for an unknown name or a bad value.
void ApplyFault(const FaultOption& fault, DeviceSetup& device, LineFaults& line);

}  // namespace isp::devsim::tool
