#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace isp::devsim {

// The ASCII-hex framing of the hex-frame loaders, from the device's side:
// frames from the tool are 0x00 "FLW" length payload check "X", frames to the
// tool 0x00 "fl" length payload check "X". The check starts at 7 and takes
// each character of the length and payload fields: add, then rotate left.
class HostHexFrameReader {
 public:
  // The payload when this byte completes a sound frame. Bytes outside
  // frames, damaged frames and frames of more than 255 payload bytes are
  // dropped whole.
  std::optional<std::vector<std::uint8_t>> Feed(std::uint8_t byte);

 private:
  std::optional<std::vector<std::uint8_t>> Decode() const;

  std::string frame_;
  bool open_ = false;
};

// Device bytes as reply frames, at most 255 payload bytes each (the tool
// keeps no more of one frame).
std::vector<std::uint8_t> EncodeReplyFrames(std::span<const std::uint8_t> payload);

}  // namespace isp::devsim
