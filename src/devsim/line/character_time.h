#pragma once

#include <cstdint>

#include "devsim/app/line_setting.h"

namespace isp::devsim {

inline constexpr std::uint64_t kNsPerMs = 1'000'000;

// Start bit, eight data bits, the parity bit when there is one, stop bit.
inline std::uint32_t BitsPerCharacter(const LineSetting& line) {
  return line.parity == Parity::kNone ? 10 : 11;
}

// How long one character occupies the line, in nanoseconds (rounded up); a
// line without a speed takes no time.
inline std::uint64_t CharacterTimeNs(const LineSetting& line) {
  if (line.baud == 0) return 0;
  const std::uint64_t bitNs = std::uint64_t{BitsPerCharacter(line)} * 1'000'000'000;
  return (bitNs + line.baud - 1) / line.baud;
}

}  // namespace isp::devsim
