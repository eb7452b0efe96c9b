#pragma once

#include <cstdint>
#include <optional>

#include "common/short_string.h"
#include "devices/identification_table.h"
#include "package/program_header.h"

namespace isp {

// Identifies a program from its second header (empty or 64 bytes) and its
// tail check: a valid header decides; otherwise the table does.
void IdentifyByCheck(const ShortStr& header, std::uint16_t value, ProgramDescription& description,
                     std::uint8_t& language, bool& clock24);

// The tail check of an A32/A64 image of length n: the two-byte check of the
// last 128 bytes from the tail seed pair.
std::uint16_t TailCheck(const std::uint8_t* image, std::size_t length, std::uint8_t seedA,
                        std::uint8_t seedB);

}  // namespace isp
