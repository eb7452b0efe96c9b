/*
 * Turns payloads into ASCII-hex frames and reads replies back. Both directions run a rotating
 * check over the ASCII digits, not the byte values, and send it as two more digits. Decoding
 * settles the frame's length before it reads the payload, so the later indexing stays inside the
 * frame.
 */
#include "link/hex_frame.h"

#include "common/hex_text.h"

namespace isp {

namespace {

constexpr std::size_t kReplyHeader = 6;  // 0x00 "fl" and three length digits
constexpr std::size_t kReplyOverhead = 9;

bool ParseHex(std::span<const std::uint8_t> digits, std::uint16_t& value) {
  return HexToWord(ShortStr::FromBytes(digits.data(), digits.size()), value);
}

}  // namespace

std::vector<std::uint8_t> BuildHostHexFrame(const ShortStr& payload) {
  std::vector<std::uint8_t> frame = {0x00, 'F', 'L', 'W'};
  std::uint8_t check = kFrameCheckStart;
  const auto put = [&](const ShortStr& digits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
      frame.push_back(digits[i]);
      FrameCheckAdd(digits[i], check);
    }
  };
  // The length digits enter the check too. For an empty payload the three '0' digits take it from
  // 7 through 0x6E and 0x3D to 0xDA.
  put(ShortStr("0") + ByteToHex(static_cast<std::uint8_t>(payload.size())));
  for (std::size_t i = 0; i < payload.size(); ++i) put(ByteToHex(payload[i]));
  const ShortStr checkDigits = ByteToHex(check);
  frame.push_back(checkDigits[0]);
  frame.push_back(checkDigits[1]);
  frame.push_back('X');
  return frame;
}

std::optional<ShortStr> DecodeDeviceHexFrame(std::span<const std::uint8_t> frame) {
  if (frame.size() < kReplyOverhead || frame[0] != 0x00 || frame[1] != 'f' || frame[2] != 'l' ||
      frame.back() != 'X') {
    return std::nullopt;
  }
  std::uint16_t count = 0;
  if (!ParseHex(frame.subspan(3, 3), count)) return std::nullopt;
  // Three digits can announce up to 4095 bytes, hence the limit. A count of 2 needs 13 bytes: 6 of
  // header, 4 digits, 2 check digits and the 'X'.
  if (count > ShortStr::kMax || frame.size() != 2u * count + kReplyOverhead) return std::nullopt;

  ShortStr payload;
  for (std::size_t p = 0; p < count; ++p) {
    std::uint16_t value = 0;
    if (!ParseHex(frame.subspan(kReplyHeader + 2 * p, 2), value)) return std::nullopt;
    payload.Append(static_cast<std::uint8_t>(value));
  }

  std::uint8_t check = kFrameCheckStart;
  for (std::size_t i = 3; i < kReplyHeader + 2u * count; ++i) FrameCheckAdd(frame[i], check);
  const ShortStr expected = ByteToHex(check);
  const std::size_t at = kReplyHeader + 2u * count;
  // Compares characters, so check digits in another letter case than ByteToHex writes are refused.
  if (frame[at] != expected[0] || frame[at + 1] != expected[1]) return std::nullopt;
  return payload;
}

}  // namespace isp
