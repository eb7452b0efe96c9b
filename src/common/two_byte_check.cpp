/*
 * Mixes one byte into both halves; the rotations make the result depend on byte order.
 */
#include "common/two_byte_check.h"

#include "common/wrap_math.h"

namespace isp {

void TwoByteCheck::Add(std::uint8_t byte) {
  a = static_cast<std::uint8_t>(Rol8(a) + byte + protocol::kCheckAddendA);
  b = Rol8(static_cast<std::uint8_t>((b + protocol::kCheckAddendB) ^ byte));
}

}  // namespace isp
