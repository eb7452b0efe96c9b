#pragma once

#include <cstdint>

namespace isp {

// The transmit cipher of loader commands. The loader holds the same state and
// undoes each step, so both sides must see the same bytes in the same order.
struct TransmitCipher {
  bool on = false;          // clear: bytes pass unchanged and the state stays
  std::uint32_t state = 0;  // byte 0 is the least significant

  // Enciphers one byte and advances the state by it.
  std::uint8_t TxCipher(std::uint8_t plain);
  std::uint8_t StateByte(int i) const { return static_cast<std::uint8_t>(state >> (8 * i)); }
};

}  // namespace isp
