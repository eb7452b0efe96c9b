#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace isp
