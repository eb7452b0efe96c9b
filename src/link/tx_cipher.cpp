/*
 * Enciphers a byte with the current state, then advances that state.
 */
#include "link/tx_cipher.h"

#include "common/protocol_constants.h"
#include "common/wrap_math.h"

namespace isp {

std::uint8_t TransmitCipher::TxCipher(std::uint8_t plain) {
  if (!on) return plain;
  std::uint8_t c = plain ^ StateByte(0);
  c = static_cast<std::uint8_t>(c + StateByte(1));
  c ^= StateByte(2);
  c = static_cast<std::uint8_t>(c + StateByte(3));

  state = ~state + protocol::kCipherAddend;
  state = Rol32(Rol32(Rol32(state)));
  // The plain byte enters the state, so later output depends on what was sent before.
  state += plain;
  return c;
}

}  // namespace isp
