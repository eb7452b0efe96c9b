/*
 * Scrambles text in place: each byte is rotated, then mixed with the previous scrambled byte, a
 * table byte and its position. Descrambling takes the inverse steps in reverse order, and both
 * chains start from the length.
 */
#include "link/scrambler.h"

#include "common/protocol_constants.h"
#include "common/wrap_math.h"

namespace isp {

namespace {
// Positions count from 1, as the permission service counts them.
std::uint8_t TableByte(std::size_t position) {
  return protocol::kScrambleTable[position % protocol::kScrambleTable.size()];
}
}  // namespace

void Scramble(ShortStr& s) {
  auto prev = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 1; i <= s.size(); ++i) {
    std::uint8_t c = Rol8(s[i - 1]);
    c = static_cast<std::uint8_t>(c + prev);
    c ^= TableByte(i);
    c = static_cast<std::uint8_t>(c + i);
    s.Set(i - 1, c);
    prev = c;
  }
}

void Descramble(ShortStr& s) {
  auto prev = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 1; i <= s.size(); ++i) {
    const std::uint8_t k = s[i - 1];
    auto c = static_cast<std::uint8_t>(k - i);
    c ^= TableByte(i);
    c = static_cast<std::uint8_t>(c - prev);
    s.Set(i - 1, Ror8(c));
    // The chain runs over scrambled bytes, and s[i - 1] has just been overwritten, so k carries
    // it.
    prev = k;
  }
}

}  // namespace isp
