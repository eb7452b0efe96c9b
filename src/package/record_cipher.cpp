/*
 * Advances the cipher state by one byte: the sum takes the plain byte first, because the key then
 * mixes in the new sum.
 */
#include "package/record_cipher.h"

#include "common/wrap_math.h"

namespace isp {

void RecordCipher::Advance(std::uint8_t plain, std::uint8_t enciphered) {
  sum_ = Rol32(sum_ + plain);
  key_ = Rol32(key_ + sum_);
  key_ = Rol32(key_ + index_);
  key_ = Rol32(key_ + enciphered);
  ++index_;
}

}  // namespace isp
