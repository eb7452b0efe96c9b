#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devsim/loader/device_wiring.h"
#include "devsim/loader/gateway_unwrapper.h"
#include "devsim/loader/hex_frames.h"

namespace isp::devsim {

// The device-type-specific wrapping of the wire, between the line and the
// device (its loader or its application). Clock-free, byte in, bytes out.
class LinkAdapter {
 public:
  explicit LinkAdapter(DeviceWiring wiring = {});
  static LinkAdapter ForDeviceType(std::uint8_t deviceType, bool directConnection = false) {
    return LinkAdapter(WiringOf(deviceType, directConnection));
  }

  LinkForm Form() const { return wiring_.form; }
  std::uint8_t GatewayChannel() const { return wiring_.gatewayChannel; }

  // Wire bytes from the tool; returns what the device receives.
  std::vector<std::uint8_t> FromTool(std::uint8_t wireByte);
  std::vector<std::uint8_t> FromTool(std::span<const std::uint8_t> wire);
  // What the device sends, as wire bytes. Hex-frame devices send one frame
  // per call (more when it exceeds 255 bytes), so pass a whole reply at once.
  std::vector<std::uint8_t> ToTool(std::span<const std::uint8_t> deviceBytes) const;

  // Bodies of gateway frames for channel 0 (the gateway's own commands) since the last call.
  std::vector<std::vector<std::uint8_t>> TakeControlFrames();

 private:
  DeviceWiring wiring_;
  HostHexFrameReader hexReader_;
  GatewayUnwrapper gateway_;
  std::vector<std::vector<std::uint8_t>> control_;
};

}  // namespace isp::devsim
