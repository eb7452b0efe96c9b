#pragma once

#include <cstdint>

// Rotations by one bit; the bit shifted out at the top enters at the bottom.
// All other arithmetic of checks, ciphers and counters relies on the natural
// wrap-around of the unsigned types.
namespace isp {

constexpr std::uint8_t Rol8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 1) | (v >> 7));
}
constexpr std::uint8_t Ror8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v >> 1) | (v << 7));
}
constexpr std::uint16_t Rol16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v << 1) | (v >> 15));
}
constexpr std::uint32_t Rol32(std::uint32_t v) {
  return (v << 1) | (v >> 31);
}

}  // namespace isp
