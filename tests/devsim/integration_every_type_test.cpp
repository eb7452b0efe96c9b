// Every device type of the catalogue is started on the in-process line by the
// entry of its row, in both restart modes, and its loader then acknowledges a
// command under ISPexec.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <variant>

#include "devsim/integration_entry.h"
#include "devsim/integration_rig.h"
#include "package/device_entry_table.h"
#include "package/image_class.h"

namespace isp::devsim::integration {
namespace {

// The loader classes go round, so that every family meets every kind of entry.
ImageClass ClassOf(std::uint8_t code) {
  const auto& classes = AllImageClasses();
  return classes[code % classes.size()].id;
}

// What the operator does before the entry without restart mode: run the
// service function where the application waits for one, or switch the device
// off and on where only that starts its loader (the entry then talks to it).
void OperatorPrepares(SimulatedRig& rig, const DeviceEntry& row) {
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  if (std::holds_alternative<ListenEntry>(row.off.args) || (group && group->challenge)) {
    rig.port.RunServiceFunction();
  } else if (row.appListen.divisor == 0) {
    rig.port.PowerCycle();
  }
}

using TypeAndMode = std::tuple<std::uint8_t, bool>;

class EveryType : public ::testing::TestWithParam<TypeAndMode> {};

TEST_P(EveryType, StartsAndAcknowledges) {
  const auto [code, restart] = GetParam();
  const DeviceEntry& row = *FindDeviceEntry(code);
  SimulatedRig rig(SetupFor(code, ClassOf(code)));
  if (restart) {
    rig.port.PowerCycle();
  } else {
    OperatorPrepares(rig, row);
  }

  ASSERT_TRUE(EnterIspMode(rig.link, row, restart));
  rig.link.ISPexec(HarmlessCommand(ClassOf(code)), false);

  EXPECT_FALSE(rig.link.AbortFlag);
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_TRUE(rig.device.LoaderRunning());
  EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
}

std::vector<TypeAndMode> AllTypesBothModes() {
  std::vector<TypeAndMode> cases;
  for (const DeviceEntry& row : DeviceEntryTable()) {
    // Types always entered by a power cycle have no entry without it.
    if (!RestartForced(row, false)) cases.emplace_back(row.code, false);
    cases.emplace_back(row.code, true);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Integration, EveryType, ::testing::ValuesIn(AllTypesBothModes()),
                         [](const auto& info) {
                           return "Type" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_Restart" : "_Application");
                         });

}  // namespace
}  // namespace isp::devsim::integration
