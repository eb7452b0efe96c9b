#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace isp::devsim {

// The gateway in front of the devices of the gateway types, as the device
// behind it sees it. The gateway takes frames ("JQ", 16-bit length, channel,
// body, inverted rotate-sum): the body of a sound frame for the device's
// channel goes on to the device, that of a frame for channel 0 is the
// gateway's own business, and everything else is dropped: damaged frames,
// frames for other channels and bytes outside frames.
//
// A gateway device wired straight to the port has no gateway: it hears every
// byte as it is, and a frame that a gateway would have unwrapped is lost on
// it, envelope and body (its receiver cannot make sense of the envelope).
class GatewayUnwrapper {
 public:
  enum class Wiring : std::uint8_t { kBehindGateway, kDirect };
  explicit GatewayUnwrapper(std::uint8_t channel, Wiring wiring = Wiring::kBehindGateway)
      : channel_(channel), wiring_(wiring) {}

  // Appends to toDevice what the device receives, and to control the bodies
  // of frames addressed to the gateway itself.
  void Feed(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
            std::vector<std::vector<std::uint8_t>>& control);

 private:
  enum class Verdict : std::uint8_t { kIncomplete, kBroken, kSound };
  Verdict Judge() const;
  void Step(std::uint8_t byte, std::vector<std::uint8_t>& toDevice,
            std::vector<std::vector<std::uint8_t>>& control);

  std::uint8_t channel_;
  Wiring wiring_;
  std::vector<std::uint8_t> held_;  // a frame in the making, from its "J"
  std::deque<std::uint8_t> rescan_;
};

}  // namespace isp::devsim
