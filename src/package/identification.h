#pragma once

#include <cstdint>
#include <optional>

#include "common/short_string.h"
#include "package/program_header.h"

namespace isp {

// One entry of the identification table of header-less images: a tail check
// value and either a version code (bit 15: 24 MHz; bits 11..0: three version
// digits) or the prototype mark.
struct IdentEntry {
  std::uint16_t tailCheck;
  std::uint16_t versionCode;
  bool prototype;
};
inline constexpr std::size_t kIdentTableSize = 1081;
// The version code that the prototype entry carries; never a real version
// code, since bits 14..12 are set.
inline constexpr std::uint16_t kPrototypeVersionCode = 0xFFFF;

// The table as generated into data/ident_table.inc.
const IdentEntry* IdentTable();
const IdentEntry* FindByTailCheck(std::uint16_t tailCheck);
// The entry of a version code, or of the prototype.
const IdentEntry* FindByVersionCode(std::uint16_t versionCode);
const IdentEntry* PrototypeEntry();

// Identifies a program from its second header (empty or 64 bytes) and its
// tail check: a valid header decides; otherwise the table does.
void IdentifyByCheck(const ShortStr& header, std::uint16_t value, ProgramDescription& description,
                     std::uint8_t& language, bool& clock24);

// The tail check of an A32/A64 image of length n: the two-byte check of the
// last 128 bytes from the tail seed pair.
std::uint16_t TailCheck(const std::uint8_t* image, std::size_t length, std::uint8_t seedA,
                        std::uint8_t seedB);

}  // namespace isp
