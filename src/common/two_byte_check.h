#pragma once

#include <cstdint>

#include "common/protocol_constants.h"

namespace isp {

// The two-byte check of command frames, block signatures, option-byte
// replies and image tails. Whoever starts a check seeds both halves.
struct TwoByteCheck {
  std::uint8_t a = 0;
  std::uint8_t b = 0;

  TwoByteCheck() = default;
  TwoByteCheck(std::uint8_t seedA, std::uint8_t seedB) : a(seedA), b(seedB) {}

  // Feeds one byte into both halves (CheckAdd).
  void Add(std::uint8_t byte);
  void Add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Add(bytes[i]);
  }
  // check A * 256 + check B.
  std::uint16_t Value() const { return static_cast<std::uint16_t>(a << 8 | b); }
};

}  // namespace isp
