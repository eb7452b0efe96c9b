/*
 * Encodes a loader command as its wire frame. The check runs over the plain length and command
 * bytes, while the zero escape looks at each byte as it is sent, after enciphering.
 */
#include "link/command_frame.h"

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"

namespace isp {

ShortStr BuildCommandFrame(const ShortStr& command, TransmitCipher& cipher) {
  TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
  ShortStr frame = {0x00, 0x00};
  const auto put = [&frame](std::uint8_t wire) {
    frame.Append(wire);
    if (wire == 0x00) frame.Append(kZeroEscape);
  };

  const auto length = static_cast<std::uint8_t>(command.size());
  put(length);
  check.Add(length);
  for (std::size_t i = 0; i < command.size(); ++i) {
    put(cipher.TxCipher(command[i]));
    check.Add(command[i]);
  }
  put(cipher.TxCipher(check.a));
  put(cipher.TxCipher(check.b));
  // Appended directly, because put would add the escape after the zero.
  frame.Append(0x00);
  frame.Append('i');
  return frame;
}

}  // namespace isp
