#pragma once

#include <cstdint>

namespace isp::devsim {

// The device's own deterministic randomness (key-exchange states, challenge
// bytes): the same seed gives the same run every time.
class SeededDice {
 public:
  explicit SeededDice(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

  std::uint32_t Next() {  // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint8_t NextByte() { return static_cast<std::uint8_t>(Next() >> 24); }

 private:
  std::uint32_t state_;
};

}  // namespace isp::devsim
