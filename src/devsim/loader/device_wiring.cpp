/*
 * Maps a device type's table row to the link its simulation needs; a direct connection changes
 * only the gateway form, whose channel then becomes 0 because no gateway selects by it.
 */
#include "devsim/loader/device_wiring.h"

#include "devices/device_entry_table.h"

namespace isp::devsim {

DeviceWiring WiringOf(std::uint8_t deviceType, bool directConnection) {
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  if (row == nullptr) return {};
  switch (row->wireForm) {
    case WireForm::kRaw:
      return {};
    case WireForm::kHexFrame:
      return {LinkForm::kHexFrames, 0};
    case WireForm::kGateway:
      if (directConnection) return {LinkForm::kDirectGateway, 0};
      return {LinkForm::kGateway, row->gatewayChannel};
  }
  return {};
}

}  // namespace isp::devsim
