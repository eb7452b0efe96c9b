#pragma once

#include <cstdint>
#include <optional>

#include "devices/device_entry_table.h"

namespace isp::devsim {

// The divisor a device type's loader switches to when the tool's speed
// change (":" and a line-speed word) names `word`; nothing for a word that
// loader does not know, which leaves it at its speed.
std::optional<std::uint8_t> DivisorForSpeedWord(const DeviceEntry& row, std::uint16_t word);

}  // namespace isp::devsim
