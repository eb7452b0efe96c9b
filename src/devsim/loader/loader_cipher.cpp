/*
 * Recovers a plain byte using the four bytes of the cipher state, then moves that state on.
 */
#include "devsim/loader/loader_cipher.h"

#include "common/protocol_constants.h"
#include "common/wrap_math.h"

namespace isp::devsim {

namespace {

std::uint8_t StateByte(std::uint32_t state, int i) {
  return static_cast<std::uint8_t>(state >> (8 * i));
}

}  // namespace

std::uint8_t LoaderCipher::Decipher(std::uint8_t wire) {
  if (!on_) return wire;
  // With state 0x01020304, wire byte 0x10 becomes 0x0F, 0x0D, 0x0A and finally 0x0E.
  std::uint8_t p = static_cast<std::uint8_t>(wire - StateByte(state_, 3));
  p ^= StateByte(state_, 2);
  p = static_cast<std::uint8_t>(p - StateByte(state_, 1));
  p ^= StateByte(state_, 0);

  state_ = ~state_ + protocol::kCipherAddend;
  state_ = Rol32(Rol32(Rol32(state_)));
  state_ += p;
  return p;
}

}  // namespace isp::devsim
