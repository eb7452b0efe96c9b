#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace isp::devsim {

// What a device behind the gateway of types 94, 95 and 99 receives. The tool
// either talks through the gateway ("JQ", 16-bit length, channel, body,
// inverted rotate-sum) or straight to the device, and the device cannot tell
// beforehand, so both are accepted: a gateway frame for the device's channel
// yields its body, one for channel 0 is the gateway's own business, and
// anything that is not a sound gateway frame passes through as it came.
class GatewayUnwrapper {
 public:
  explicit GatewayUnwrapper(std::uint8_t channel) : channel_(channel) {}

  // Appends to toDevice what the device receives, and to control the bodies
  // of frames addressed to the gateway itself.
  void Feed(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
            std::vector<std::vector<std::uint8_t>>& control);

 private:
  enum class Verdict : std::uint8_t { kIncomplete, kMismatch, kComplete };
  Verdict Judge() const;
  void Step(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
            std::vector<std::vector<std::uint8_t>>& control);
  void PassRaw(std::uint8_t byte, std::vector<std::uint8_t>& toDevice);

  std::uint8_t channel_;
  std::vector<std::uint8_t> held_;  // a gateway frame in the making
  std::deque<std::uint8_t> replay_;
  // A raw command frame is open (0x00 0x00 seen, 0x00 "i" not yet): its
  // enciphered bytes may read "JQ" and must not be taken for a gateway frame.
  bool rawFrameOpen_ = false;
  bool rawZero_ = false;
};

}  // namespace isp::devsim
