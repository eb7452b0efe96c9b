#pragma once

#include <cstdint>

namespace isp::devsim {

// How a device's side of the wire is built.
enum class LinkForm : std::uint8_t {
  kRaw,           // bytes as they are
  kHexFrames,     // every message in an ASCII-hex frame, both ways
  kGateway,       // behind a gateway that passes on only sound frames of the device's channel
  kDirectGateway  // a gateway device wired straight to the port: raw bytes, and
                  // the frames meant for a gateway are lost on it
};

struct DeviceWiring {
  LinkForm form = LinkForm::kRaw;
  std::uint8_t gatewayChannel = 0;  // the device's channel behind its gateway; 0 without one
};

// The wiring of a device type, from the wire form and the gateway channel of
// its entry row. A gateway device wired straight to the port (direct
// connection) takes raw bytes only; the hex frames belong to the loader and stay.
// A type outside the catalogue is raw.
DeviceWiring WiringOf(std::uint8_t deviceType, bool directConnection = false);

}  // namespace isp::devsim
