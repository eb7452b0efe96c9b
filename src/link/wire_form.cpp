#include "link/wire_form.h"

#include <array>

namespace isp {

namespace {

struct WireFormRow {
  std::uint8_t deviceType;
  WireFormInfo info;
};

// Every device type not listed here talks raw bytes.
constexpr std::array<WireFormRow, 5> kWireForms = {{
    {24, {WireForm::kHexFrame, 0}},
    {86, {WireForm::kHexFrame, 0}},
    {94, {WireForm::kGateway, 1}},
    {95, {WireForm::kGateway, 3}},
    {99, {WireForm::kGateway, 2}},
}};

}  // namespace

WireFormInfo WireFormFor(std::uint8_t deviceType) {
  for (const auto& row : kWireForms) {
    if (row.deviceType == deviceType) return row.info;
  }
  return {};
}

}  // namespace isp
