#include "link/wire_form.h"

#include <algorithm>
#include <array>

#include "package/device_entry_table.h"

namespace isp {

namespace {

// The device types whose loaders speak through ASCII-hex frames.
constexpr std::array<std::uint8_t, 2> kHexFrameTypes = {24, 86};

}  // namespace

WireFormInfo WireFormFor(std::uint8_t deviceType) {
  if (std::find(kHexFrameTypes.begin(), kHexFrameTypes.end(), deviceType) != kHexFrameTypes.end()) {
    return {WireForm::kHexFrame, 0};
  }
  // The gateway channel is a column of the device entry table, which the
  // device models read too.
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  if (row != nullptr && row->gatewayChannel != 0) return {WireForm::kGateway, row->gatewayChannel};
  return {};
}

}  // namespace isp
