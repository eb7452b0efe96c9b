#pragma once

#include <cstdint>
#include <string_view>

namespace isp::devsim {

// Something the tool asked for that a real device would have suffered from or
// refused. The loader records each one; tests and the simulator report them.
enum class ViolationKind : std::uint8_t {
  kLoaderAreaWrite,      // block write into the blocks that hold the loader
  kAddressOutsideArea,   // block address not in the program area or not block-aligned
  kWriteOverData,        // block write that needed bits set that were not erased
  kFlashLocked,          // erase or write without the unlock keys the class needs
  kOptionsLocked,        // option bytes or registers changed without their unlock
  kBadOptionPair,        // option byte write whose complement does not match
  kCheckExchangeMissing  // erase or write before the check exchange of a family-A loader
};

struct Violation {
  ViolationKind kind;
  std::uint8_t command;   // first byte of the offending command
  std::uint32_t address;  // device address where one applies, else 0
  friend bool operator==(const Violation&, const Violation&) = default;
};

std::string_view ViolationName(ViolationKind kind);

}  // namespace isp::devsim
