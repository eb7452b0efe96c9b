#pragma once

#include <cstdint>
#include <string>

#include "common/short_string.h"
#include "package/package_settings.h"

namespace isp {

// True while the marker file exists, is exactly 9 bytes long and holds the
// expected content. Looked up afresh on every call; errors give false.
bool TestModeOn(const PackageSettings& settings);

// The 32-bit rotate-add hash over all bytes but the last 4, as 4 bytes,
// least significant first.
ShortStr MsgHash(const ShortStr& text, std::uint32_t seed);

}  // namespace isp
