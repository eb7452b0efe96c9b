#include "devsim/loader/device_wiring.h"

#include <algorithm>
#include <array>

#include "package/device_entry_table.h"

namespace isp::devsim {

namespace {

struct FramedDevice {
  std::uint8_t deviceType;
  LinkForm form;
};

// Every other device type talks raw bytes.
constexpr std::array<FramedDevice, 5> kFramedDevices = {{
    {24, LinkForm::kHexFrames},
    {86, LinkForm::kHexFrames},
    {94, LinkForm::kGateway},
    {95, LinkForm::kGateway},
    {99, LinkForm::kGateway},
}};

}  // namespace

DeviceWiring WiringOf(std::uint8_t deviceType, bool directConnection) {
  const auto framed = std::ranges::find(kFramedDevices, deviceType, &FramedDevice::deviceType);
  if (framed == kFramedDevices.end()) return {};
  if (framed->form != LinkForm::kGateway) return {framed->form, 0};
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  if (row == nullptr) return {};
  if (directConnection) return {LinkForm::kDirectGateway, 0};
  return {LinkForm::kGateway, row->gatewayChannel};
}

}  // namespace isp::devsim
