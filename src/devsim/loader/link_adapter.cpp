#include "devsim/loader/link_adapter.h"

#include <utility>

#include "link/wire_form.h"

namespace isp::devsim {

LinkAdapter::LinkAdapter(LinkForm form, std::uint8_t gatewayChannel)
    : form_(form), channel_(gatewayChannel), gateway_(gatewayChannel) {}

LinkAdapter LinkAdapter::ForDeviceType(std::uint8_t deviceType) {
  // The tool's own table of wire forms decides, so both ends always agree.
  const WireFormInfo wire = WireFormFor(deviceType);
  switch (wire.form) {
    case WireForm::kHexFrame:
      return LinkAdapter(LinkForm::kHexFrames);
    case WireForm::kGateway:
      return LinkAdapter(LinkForm::kGateway, wire.channel);
    case WireForm::kRaw:
      break;
  }
  return LinkAdapter(LinkForm::kRaw);
}

std::vector<std::uint8_t> LinkAdapter::FromTool(std::uint8_t wireByte) {
  std::vector<std::uint8_t> toDevice;
  switch (form_) {
    case LinkForm::kRaw:
      toDevice.push_back(wireByte);
      break;
    case LinkForm::kHexFrames:
      if (auto payload = hexReader_.Feed(wireByte)) toDevice = std::move(*payload);
      break;
    case LinkForm::kGateway:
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
  if (form_ == LinkForm::kHexFrames) return EncodeReplyFrames(deviceBytes);
  return {deviceBytes.begin(), deviceBytes.end()};
}

std::vector<std::vector<std::uint8_t>> LinkAdapter::TakeControlFrames() {
  return std::exchange(control_, {});
}

}  // namespace isp::devsim
