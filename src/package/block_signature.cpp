/*
 * Computes two kinds of four-byte block signature: a 32-bit hash seeded by family, and a two-byte
 * check followed by its complements. Both cover kBlockSize bytes, so the caller must supply a
 * whole block.
 */
#include "package/block_signature.h"

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "common/wrap_math.h"

namespace isp {

std::array<std::uint8_t, 4> TableSignature(char family, const std::uint8_t* block) {
  // Any family other than 'C' takes the B seed.
  std::uint32_t state = family == 'C' ? protocol::kSignatureSeedC : protocol::kSignatureSeedB;
  for (std::uint32_t i = 0; i < kBlockSize; ++i) {
    state = Rol32(state ^ block[i]) * 0x01000193u + i;
  }
  return {static_cast<std::uint8_t>(state), static_cast<std::uint8_t>(state >> 8),
          static_cast<std::uint8_t>(state >> 16), static_cast<std::uint8_t>(state >> 24)};
}

std::array<std::uint8_t, 4> CheckSignature(const std::uint8_t* block) {
  TwoByteCheck check(protocol::kBlockCheckSeedA, protocol::kBlockCheckSeedB);
  check.Add(block, kBlockSize);
  return {check.a, check.b, static_cast<std::uint8_t>(~check.a),
          static_cast<std::uint8_t>(~check.b)};
}

}  // namespace isp
