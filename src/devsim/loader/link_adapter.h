#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devsim/loader/gateway_unwrapper.h"
#include "devsim/loader/hex_frames.h"

namespace isp::devsim {

enum class LinkForm : std::uint8_t {
  kRaw,        // bytes as they are
  kHexFrames,  // device types 24 and 86: every message in an ASCII-hex frame, both ways
  kGateway     // device types 94, 95 and 99: gateway frames from the tool, or raw bytes
};

// The device-type-specific wrapping of the wire, between the line and the
// device (its loader or its application). Clock-free, byte in, bytes out.
class LinkAdapter {
 public:
  explicit LinkAdapter(LinkForm form, std::uint8_t gatewayChannel = 0);
  static LinkAdapter ForDeviceType(std::uint8_t deviceType);

  LinkForm Form() const { return form_; }
  std::uint8_t GatewayChannel() const { return channel_; }

  // Wire bytes from the tool; returns what the device receives.
  std::vector<std::uint8_t> FromTool(std::uint8_t wireByte);
  std::vector<std::uint8_t> FromTool(std::span<const std::uint8_t> wire);
  // What the device sends, as wire bytes. Hex-frame devices send one frame
  // per call (more when it exceeds 255 bytes), so pass a whole reply at once.
  std::vector<std::uint8_t> ToTool(std::span<const std::uint8_t> deviceBytes) const;

  // Bodies of gateway frames for channel 0 (the gateway's own commands) since the last call.
  std::vector<std::vector<std::uint8_t>> TakeControlFrames();

 private:
  LinkForm form_;
  std::uint8_t channel_;
  HostHexFrameReader hexReader_;
  GatewayUnwrapper gateway_;
  std::vector<std::vector<std::uint8_t>> control_;
};

}  // namespace isp::devsim
