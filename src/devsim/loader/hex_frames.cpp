/*
 * Turns a byte stream of ASCII-hex frames into payloads and cuts device bytes into reply frames.
 * The reader collects one frame at a time in frame_ and, at the end character, has Decode test
 * tag, length, digits and check before a payload comes out. The encoder keeps no state but shares
 * the digit and check helpers with the reader, so a change to those alters both directions.
 */
#include "devsim/loader/hex_frames.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace isp::devsim {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr std::string_view kHostTag = "FLW";
constexpr std::string_view kReplyTag = "fl";
constexpr char kEnd = 'X';
constexpr std::uint8_t kCheckStart = 7;
// A frame carries at most 255 payload bytes: its length field is "0" and two digits.
constexpr std::size_t kMaxPayload = 255;
// 0x00, "FLW", three length digits, two check digits, "X".
constexpr std::size_t kHostOverhead = 10;
constexpr std::size_t kLongestHostFrame = kHostOverhead + 2 * kMaxPayload;

// The frame check over the length and payload characters: add, then rotate left.
std::uint8_t FrameCheck(std::string_view characters) {
  // The rotation makes the order of the characters count. For "000", the fields of an empty
  // payload, the check runs 0x07, 0x6E, 0x3D, 0xDA, so such a frame ends in "DAX".
  std::uint8_t check = kCheckStart;
  for (char c : characters)
    check = std::rotl(static_cast<std::uint8_t>(check + static_cast<std::uint8_t>(c)), 1);
  return check;
}

std::string TwoDigits(std::uint8_t b) {
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

// Upper-case digits only.
std::optional<std::uint8_t> ParseDigits(std::string_view text) {
  // Callers pass two characters, so the value stays within 0..255 and the final cast loses
  // nothing.
  unsigned value = 0;
  for (char c : text) {
    const auto digit = kDigits.find(c);
    if (digit == std::string_view::npos) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> HostHexFrameReader::Feed(std::uint8_t byte) {
  // A 0x00 restarts collection even inside an open frame, so a truncated frame cannot swallow the
  // one after it. It is stored too, because the offsets in Decode count from it.
  if (byte == 0x00) {
    frame_.assign(1, '\0');
    open_ = true;
    return std::nullopt;
  }
  if (!open_) return std::nullopt;
  if (frame_.size() == kLongestHostFrame) {
    open_ = false;  // longer than any frame may be: dropped up to the next 0x00
    return std::nullopt;
  }
  frame_.push_back(static_cast<char>(byte));
  if (byte != kEnd) return std::nullopt;
  open_ = false;
  return Decode();
}

std::optional<std::vector<std::uint8_t>> HostHexFrameReader::Decode() const {
  const std::string_view f(frame_);
  if (f.size() < kHostOverhead || f.substr(1, kHostTag.size()) != kHostTag) return std::nullopt;
  if (f[4] != '0') return std::nullopt;
  const auto n = ParseDigits(f.substr(5, 2));
  // The length must match exactly: two payload bytes need 14 characters. Zero is valid and yields
  // an engaged optional with no bytes.
  if (!n || f.size() != kHostOverhead + 2u * *n) return std::nullopt;
  std::vector<std::uint8_t> payload;
  for (std::size_t i = 0; i < *n; ++i) {
    const auto value = ParseDigits(f.substr(7 + 2 * i, 2));
    if (!value) return std::nullopt;
    payload.push_back(*value);
  }
  const std::string_view covered = f.substr(4, 3 + 2u * *n);
  if (TwoDigits(FrameCheck(covered)) != f.substr(7 + 2u * *n, 2)) return std::nullopt;
  return payload;
}

std::vector<std::uint8_t> EncodeReplyFrames(std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> wire;
  // 300 bytes become two frames with length fields "0FF" and "02D"; an empty payload yields no
  // frame at all.
  for (std::size_t at = 0; at < payload.size(); at += kMaxPayload) {
    const std::size_t n = std::min(kMaxPayload, payload.size() - at);
    std::string fields = "0" + TwoDigits(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) fields += TwoDigits(payload[at + i]);
    wire.push_back(0x00);
    wire.insert(wire.end(), kReplyTag.begin(), kReplyTag.end());
    wire.insert(wire.end(), fields.begin(), fields.end());
    const std::string check = TwoDigits(FrameCheck(fields));
    wire.insert(wire.end(), check.begin(), check.end());
    wire.push_back(kEnd);
  }
  return wire;
}

}  // namespace isp::devsim
