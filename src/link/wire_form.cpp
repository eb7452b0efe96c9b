#include "link/wire_form.h"

namespace isp {

// The wire form and the gateway channel are columns of the device entry
// table, which the device models read too.
WireFormInfo WireFormFor(std::uint8_t deviceType) {
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  if (row == nullptr) return {};
  return {row->wireForm,
          row->wireForm == WireForm::kGateway ? row->gatewayChannel : std::uint8_t{0}};
}

}  // namespace isp
