#include "devsim/loader/hex_frames.h"

#include <algorithm>
#include <string_view>

#include "common/hex_text.h"
#include "link/hex_frame.h"

namespace isp::devsim {

namespace {

constexpr std::string_view kHostTag = "FLW";
constexpr std::string_view kReplyTag = "fl";
constexpr char kEnd = 'X';
constexpr std::size_t kMaxReplyPayload = 255;
// 0x00, "FLW", three length digits, two check digits, "X".
constexpr std::size_t kHostOverhead = 10;

std::uint8_t FrameCheck(std::string_view characters) {
  std::uint8_t check = kFrameCheckStart;
  for (char c : characters) FrameCheckAdd(static_cast<std::uint8_t>(c), check);
  return check;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HostHexFrameReader::Feed(std::uint8_t byte) {
  if (byte == 0x00) {
    frame_.assign(1, '\0');
    open_ = true;
    return std::nullopt;
  }
  if (!open_ || frame_.size() >= kMaxFrame) return std::nullopt;
  frame_.push_back(static_cast<char>(byte));
  if (byte != kEnd) return std::nullopt;
  open_ = false;
  return Decode();
}

std::optional<std::vector<std::uint8_t>> HostHexFrameReader::Decode() const {
  const std::string_view f(frame_);
  if (f.size() < kHostOverhead || f.substr(1, kHostTag.size()) != kHostTag) return std::nullopt;
  std::uint16_t n = 0;
  if (!HexToWord(ShortStr(f.substr(4, 3)), n)) return std::nullopt;
  if (f.size() != kHostOverhead + 2u * n) return std::nullopt;
  std::vector<std::uint8_t> payload;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint16_t value = 0;
    if (!HexToWord(ShortStr(f.substr(7 + 2 * i, 2)), value)) return std::nullopt;
    payload.push_back(static_cast<std::uint8_t>(value));
  }
  const std::string_view covered = f.substr(4, 3 + 2u * n);
  if (ByteToHex(FrameCheck(covered)).str() != f.substr(7 + 2u * n, 2)) return std::nullopt;
  return payload;
}

std::vector<std::uint8_t> EncodeReplyFrames(std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> wire;
  for (std::size_t at = 0; at < payload.size(); at += kMaxReplyPayload) {
    const std::size_t n = std::min(kMaxReplyPayload, payload.size() - at);
    std::string fields;
    fields.push_back(HexDigit(static_cast<std::uint8_t>(n >> 8)));
    fields += ByteToHex(static_cast<std::uint8_t>(n)).str();
    for (std::size_t i = 0; i < n; ++i) fields += ByteToHex(payload[at + i]).str();
    wire.push_back(0x00);
    wire.insert(wire.end(), kReplyTag.begin(), kReplyTag.end());
    wire.insert(wire.end(), fields.begin(), fields.end());
    const std::string check = ByteToHex(FrameCheck(fields)).str();
    wire.insert(wire.end(), check.begin(), check.end());
    wire.push_back(kEnd);
  }
  return wire;
}

}  // namespace isp::devsim
