#pragma once

#include <cstdint>

// Line speeds. The serial port takes a speed as a divisor of 115200 bit/s;
// the device rows write it as the bit rate (4800_bps), which the compiler
// turns into the divisor and refuses when 115200 is not a multiple of it.
namespace isp {

inline constexpr std::uint32_t kFastestBitRate = 115200;

// A line speed as the serial port takes it: a divisor of 115200 bit/s and a
// parity letter ('N' none, 'E' even, 'O' odd).
struct LineSpeed {
  std::uint8_t divisor = 0;  // 0: no speed
  char parity = 'N';
  friend bool operator==(const LineSpeed&, const LineSpeed&) = default;
};

// The divisor of a bit rate.
consteval std::uint8_t operator""_bps(unsigned long long bitRate) {
  if (bitRate == 0 || kFastestBitRate % bitRate != 0 || kFastestBitRate / bitRate > 255) {
    throw "a line speed divides 115200 bit/s";
  }
  return static_cast<std::uint8_t>(kFastestBitRate / bitRate);
}

// The bit rate of a divisor; 0 for none.
constexpr std::uint32_t BitRate(std::uint8_t divisor) {
  return divisor == 0 ? 0 : kFastestBitRate / divisor;
}

}  // namespace isp
