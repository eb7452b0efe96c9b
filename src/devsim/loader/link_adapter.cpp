/*
 * Passes bytes between the line and the device, adding or removing whatever wrapping the wiring
 * form calls for. Towards the device, the hex reader and the gateway unwrapper keep partial frames
 * between calls, so bytes must arrive in wire order; the way back to the tool changes no state.
 */
#include "devsim/loader/link_adapter.h"

#include <utility>

namespace isp::devsim {

LinkAdapter::LinkAdapter(DeviceWiring wiring)
    : wiring_(wiring),
      gateway_(wiring.gatewayChannel, wiring.form == LinkForm::kDirectGateway
                                          ? GatewayUnwrapper::Wiring::kDirect
                                          : GatewayUnwrapper::Wiring::kBehindGateway) {}

std::vector<std::uint8_t> LinkAdapter::FromTool(std::uint8_t wireByte) {
  std::vector<std::uint8_t> toDevice;
  switch (wiring_.form) {
    case LinkForm::kRaw:
      toDevice.push_back(wireByte);
      break;
    case LinkForm::kHexFrames:
      // An empty result usually means that the frame is still incomplete, not that something
      // failed.
      if (auto payload = hexReader_.Feed(wireByte)) toDevice = std::move(*payload);
      break;
    case LinkForm::kGateway:
    case LinkForm::kDirectGateway:
      gateway_.Feed(wireByte, toDevice, control_);
      break;
  }
  return toDevice;
}

std::vector<std::uint8_t> LinkAdapter::FromTool(std::span<const std::uint8_t> wire) {
  std::vector<std::uint8_t> toDevice;
  for (std::uint8_t b : wire) {
    const auto part = FromTool(b);
    toDevice.insert(toDevice.end(), part.begin(), part.end());
  }
  return toDevice;
}

std::vector<std::uint8_t> LinkAdapter::ToTool(std::span<const std::uint8_t> deviceBytes) const {
  if (wiring_.form == LinkForm::kHexFrames) return EncodeReplyFrames(deviceBytes);
  return {deviceBytes.begin(), deviceBytes.end()};
}

std::vector<std::vector<std::uint8_t>> LinkAdapter::TakeControlFrames() {
  // The exchange leaves control_ empty, so each body is handed out once.
  return std::exchange(control_, {});
}

}  // namespace isp::devsim
