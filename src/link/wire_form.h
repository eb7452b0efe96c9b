#pragma once

#include <cstdint>

#include "devices/device_entry_table.h"

namespace isp {

struct WireFormInfo {
  WireForm form = WireForm::kRaw;
  std::uint8_t channel = 0;  // gateway channel; 0 for the other forms
};

WireFormInfo WireFormFor(std::uint8_t deviceType);

// Device types reached through the gateway; they need a pause after each
// burst of the re-synchronisation and entry sequences.
inline bool IsGatewayDevice(std::uint8_t deviceType) {
  return WireFormFor(deviceType).form == WireForm::kGateway;
}
inline bool IsHexFrameDevice(std::uint8_t deviceType) {
  return WireFormFor(deviceType).form == WireForm::kHexFrame;
}

}  // namespace isp
