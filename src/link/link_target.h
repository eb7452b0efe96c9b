#pragma once

#include <cstdint>

#include "devices/image_class.h"

namespace isp {

// What the link needs to know of the loaded program: its device type selects
// the wire form, its image class the loader's reply times and commands. The
// caller updates it whenever a program is loaded.
struct LinkTarget {
  std::uint8_t deviceType = 0;
  ImageClass imageClass = ImageClass::kA32;
};

}  // namespace isp
