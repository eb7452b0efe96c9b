// The simulator's own list of how each device type meets the wire, pinned
// against a list written out here, so that it cannot follow a wrong list in
// the tool.
#include "devsim/loader/device_wiring.h"

#include <gtest/gtest.h>

#include "devices/device_entry_table.h"

namespace isp::devsim {
namespace {

DeviceWiring Expected(std::uint8_t deviceType, bool directConnection) {
  switch (deviceType) {
    case 24:
    case 86:
      return {LinkForm::kHexFrames, 0};
    case 94:
      return directConnection ? DeviceWiring{LinkForm::kDirectGateway, 0}
                              : DeviceWiring{LinkForm::kGateway, 1};
    case 99:
      return directConnection ? DeviceWiring{LinkForm::kDirectGateway, 0}
                              : DeviceWiring{LinkForm::kGateway, 2};
    case 95:
      return directConnection ? DeviceWiring{LinkForm::kDirectGateway, 0}
                              : DeviceWiring{LinkForm::kGateway, 3};
    default:
      return {};
  }
}

TEST(DeviceWiring, EveryTypeAsWiredWithAndWithoutItsGateway) {
  for (int code = 0; code < 256; ++code) {
    const auto type = static_cast<std::uint8_t>(code);
    for (const bool direct : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (direct ? " direct" : ""));
      const DeviceWiring wiring = WiringOf(type, direct);
      const DeviceWiring expected = Expected(type, direct);
      EXPECT_EQ(wiring.form, expected.form);
      EXPECT_EQ(wiring.gatewayChannel, expected.gatewayChannel);
    }
  }
}

// The entry table carries the channel; only gateway devices have one.
TEST(DeviceWiring, OnlyGatewayDevicesHaveAChannelInTheirRow) {
  for (const DeviceEntry& row : DeviceEntryTable()) {
    SCOPED_TRACE(int{row.code});
    EXPECT_EQ(row.gatewayChannel, Expected(row.code, false).gatewayChannel);
  }
}

}  // namespace
}  // namespace isp::devsim
