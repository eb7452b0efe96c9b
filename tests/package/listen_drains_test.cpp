// The listen rows of the device entry table: where the port opens, which
// drains follow in which order, and how long the prompt is awaited.
#include <gtest/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

#include "devices/device_entry_table.h"

namespace isp {
namespace {

struct ListenCase {
  std::uint8_t type;
  bool restart;
  std::uint8_t divisor;
  std::vector<std::uint16_t> drains;
  std::uint32_t waitMs;
};

TEST(ListenRows, OpenDrainAndWaitAsEachDeviceNeeds) {
  const std::vector<ListenCase> cases = {
      {1, true, 12, {100, 0}, kUntimed},  {58, true, 12, {100, 0}, kUntimed},
      {66, true, 12, {100, 0}, kUntimed}, {19, true, 12, {}, kUntimed},
      {56, true, 12, {}, kUntimed},       {254, true, 6, {}, kUntimed},
      {255, true, 12, {}, kUntimed},      {5, true, 12, {0}, kUntimed},
      {7, true, 12, {0}, kUntimed},       {10, true, 6, {0}, kUntimed},
      {2, false, 3, {100}, 180000},       {2, true, 6, {100}, 180000},
      {4, false, 12, {100}, 180000},      {44, true, 6, {100}, kUntimed},
  };
  for (const ListenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{c.type} << (c.restart ? " on" : " off"));
    const DeviceEntry* row = FindDeviceEntry(c.type);
    ASSERT_NE(row, nullptr);
    const auto* listen = std::get_if<ListenEntry>(&StepFor(*row, c.restart).args);
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->divisor, c.divisor);
    EXPECT_EQ(listen->drainsMs, c.drains);
    EXPECT_EQ(listen->promptWaitMs, c.waitMs);
  }
}

}  // namespace
}  // namespace isp
