#pragma once

#include "common/short_string.h"
#include "link/tx_cipher.h"

namespace isp {

// One loader command on the wire: 0x00 0x00, the length n in the clear, the
// enciphered command bytes, the enciphered check A and check B, 0x00 "i". Every
// length, body or check byte that is 0x00 on the wire is followed by "U", so
// 0x00 0x00 can only start a frame and 0x00 "i" only end one. The frame is a
// short string: a frame that would pass 255 bytes is cut there and fails its
// check at the loader.
ShortStr BuildCommandFrame(const ShortStr& command, TransmitCipher& cipher);

inline constexpr std::uint8_t kZeroEscape = 'U';

}  // namespace isp
