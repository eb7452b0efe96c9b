// Every device type of the catalogue is started on the in-process line by the
// entry of its row, in both restart modes, and its loader then acknowledges a
// command under ISPexec.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "devsim/integration_entry.h"
#include "testkit/integration_rig.h"

namespace isp::devsim::integration {
namespace {

// The loader classes go round, so that every family meets every kind of entry.
ImageClass ClassOf(std::uint8_t code) {
  const auto& classes = AllImageClasses();
  return classes[code % classes.size()].id;
}

using TypeAndMode = std::tuple<std::uint8_t, bool>;

class EveryType : public ::testing::TestWithParam<TypeAndMode> {};

TEST_P(EveryType, StartsAndAcknowledges) {
  const auto [code, restart] = GetParam();
  const DeviceEntry& row = *FindDeviceEntry(code);
  SimulatedRig rig(SetupFor(code, ClassOf(code)));
  OperatorPrepares(rig, restart);

  ASSERT_TRUE(EnterIspMode(rig.link, row, restart));
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ClassOf(code)), false), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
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
