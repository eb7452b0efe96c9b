#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "devices/image_class.h"

namespace isp::devsim {

// How a class's option state is reached.
enum class OptionKind : std::uint8_t {
  kNone,
  kOptionBytes,  // C8, C32, C130: unlock triples, 17-byte read, unprotect, write pairs
  kCRegisters,   // C28, C56: two selects, then a 3-byte read
  kBRegisters    // B52, B248: 3-byte read (2 bytes before 2.00), set commands behind the flash keys
};

// The loader's side of the class table: what each class's loader demands
// besides what the image class row already says.
struct ClassRules {
  // The two commands that unlock the flash, in order; empty when none is needed.
  std::vector<std::uint8_t> firstKey;
  std::vector<std::uint8_t> secondKey;
  // Erase commands needed to clear the whole program area (family A clears
  // one half per command).
  int erasePasses;
  OptionKind options;
  // Option registers a program of the class needs (B and C register kinds).
  std::array<std::uint8_t, 3> neededRegisters;
  // The timing command of the class, 0 when it has none.
  std::uint8_t timingCommand;
  std::size_t timingLength;
};

const ClassRules& RulesOf(ImageClass c);

}  // namespace isp::devsim
