#pragma once

#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "devsim_options.h"

namespace isp::devsim::tool {

// What isp-devsim serves: the device and the faults of its line.
struct ServedDevice {
  DeviceSetup device;
  LineFaults line;
};

// Builds the device of the command line: its type, its loader with the
// program (an image file, or only a description), its faults. Throws
// UsageError for a type outside the catalogue, an unreadable or oversized
// image, a malformed description or fault.
ServedDevice DeviceFromOptions(const DevsimOptions& options);

}  // namespace isp::devsim::tool
