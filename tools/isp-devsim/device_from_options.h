#pragma once

#include <vector>

#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "devsim_options.h"

namespace isp::devsim::tool {

// What isp-devsim serves: the device, the devices that follow it on the
// line, and the faults of the line.
struct ServedDevice {
  DeviceSetup device;
  std::vector<DeviceSetup> next;
  LineFaults line;
};

// Builds the device of the command line: its type, its loader with the
// program (an image file, or only a description), its faults; and the
// devices of --next-image, alike but for their images. Throws
// UsageError for a type outside the catalogue, an unreadable or oversized
// image, a malformed description or fault.
ServedDevice DeviceFromOptions(const DevsimOptions& options);

}  // namespace isp::devsim::tool
