#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/short_string.h"

namespace isp {

// One device type of the catalogue. Later layers add their columns (entry
// method, speeds, instructions) to this row, so that the run and the device
// models read the same table.
struct DeviceTypeInfo {
  std::uint8_t code;
  std::string_view displayName;
  std::string_view choiceText;  // text in the device-choice list
  std::string_view chipSuffix;  // appended to program-list entries; may be empty
};

// The whole catalogue in ascending order of code (102 entries).
const std::vector<DeviceTypeInfo>& DeviceCatalogue();
// The row of a code, or nullptr when the code is outside the catalogue.
const DeviceTypeInfo* FindDevice(std::uint8_t code);

// Display name of the code; for a code outside the catalogue "???" and the
// code becomes 0.
void DeviceName(std::uint8_t& code, ShortStr& name);
std::string ChipSuffix(std::uint8_t code);

}  // namespace isp
