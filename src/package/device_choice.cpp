/*
 * Builds the device question from the catalogue and turns the operator's answer back into a
 * catalogue code.
 */
#include "package/device_choice.h"

#include "devices/device_catalogue.h"

namespace isp {

ChoiceRequest DeviceChoiceRequest() {
  ChoiceRequest request;
  request.caption = "Choose device";
  request.info = "Unknown program in file. Please choose device to continue.";
  for (const auto& row : DeviceCatalogue()) {
    request.items.push_back({std::string(row.choiceText), row.code});
  }
  return request;
}

std::optional<std::uint8_t> ChooseDevice(Operator& op) {
  const auto answer = op.ChooseItem(DeviceChoiceRequest());
  // Checked before the cast: 296 would otherwise wrap to 40 and could pass as that device.
  if (!answer || *answer < 0 || *answer > 255) return std::nullopt;
  const auto code = static_cast<std::uint8_t>(*answer);
  if (FindDevice(code) == nullptr) return std::nullopt;
  return code;
}

}  // namespace isp
