// What a whole run tells beside its status lines: the program it loaded,
// the device it found, the decision it took and its tally, for the run
// events and the report.
#include "run/run_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kFactsClass = ImageClass::kA32;
constexpr std::uint8_t kFactsKeypad = 1;

// The bytes of the blocks a write sends: every block of the program area
// that is not blank, or all of them where the row says so.
std::uint64_t BytesSent(const Bytes& image, std::uint8_t type) {
  const ImageClassInfo& info = ClassInfo(kFactsClass);
  const bool everyBlock = DeviceEntryOrEmpty(type).writesEveryBlock;
  std::uint64_t bytes = 0;
  for (int block = info.firstBlock; block < info.blocks; ++block) {
    const auto at = image.begin() + static_cast<std::ptrdiff_t>(block) * kBlockSize;
    if (everyBlock || std::any_of(at, at + kBlockSize, [](std::uint8_t b) { return b != 0xFF; })) {
      bytes += kBlockSize;
    }
  }
  return bytes;
}

struct FactsCase {
  const char* name;
  std::uint8_t deviceHoldsType;
  const char* deviceHolds;
  bool updatedBefore;  // a run before this one wrote the file's program
  bool automatic;
  bool operatorSaysYes;
  int refusedAcks;
  int exitCode;
  RunDecision decision;
  bool writes;
};

// clang-format off
const FactsCase kFactsCases[] = {
    {"Written",              kFactsKeypad, "1.05", false, true,  false, 0, 6, RunDecision::kWrite,            true},
    {"Same",                 kFactsKeypad, "1.05", true,  true,  false, 0, 5, RunDecision::kSame,             false},
    {"OtherType",            2,            "1.06", false, true,  false, 0, 3, RunDecision::kVersionsConflict, false},
    {"OperatorDeclines",     kFactsKeypad, "1.05", false, false, false, 0, 4, RunDecision::kWriteDeclined,    false},
    {"OperatorAgrees",       kFactsKeypad, "1.05", false, false, true,  0, 6, RunDecision::kWrite,            true},
    {"OlderDeclined",        kFactsKeypad, "1.07", false, false, false, 0, 3, RunDecision::kOlderDeclined,    false},
    {"AcknowledgementsLost", kFactsKeypad, "1.05", false, true,  false, 2, 6, RunDecision::kWrite,            true},
};
// clang-format on

class RunFacts : public ::testing::TestWithParam<FactsCase> {};

TEST_P(RunFacts, TellTheProgramTheDeviceTheDecisionAndTheTally) {
  const FactsCase& c = GetParam();
  devsim::DeviceSetup setup = devsim::integration::SetupFor(kFactsKeypad, kFactsClass);
  setup.loader.flash = ProgramImage(kFactsClass, c.deviceHoldsType, c.deviceHolds, 1);
  setup.loader.faults.refusedAcks = c.refusedAcks;
  const Bytes file = ProgramImage(kFactsClass, kFactsKeypad, "1.06", 2);
  RunRig rig(setup, {file});
  if (c.automatic) rig.FullAuto();
  rig.sim.op.unscriptedAnswer = c.operatorSaysYes;
  if (c.updatedBefore) {
    OperatorPrepares(rig);
    rig.Run();
    ASSERT_EQ(rig.ExitCode(), 6);
    rig.events = RigEvents{};
  }
  OperatorPrepares(rig);
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), c.exitCode);
  ASSERT_EQ(rig.events.programs.size(), 1u);
  EXPECT_EQ(rig.events.programs[0].number, 1);
  EXPECT_EQ(rig.events.programs[0].deviceType, kFactsKeypad);
  EXPECT_NE(rig.events.programs[0].header.find("1.06"), std::string::npos)
      << rig.events.programs[0].header;
  EXPECT_NE(rig.events.programs[0].deviceName, "???");

  ASSERT_EQ(rig.events.devices.size(), 1u);
  const DeviceFacts& device = rig.events.devices[0];
  EXPECT_EQ(device.deviceType, c.deviceHoldsType) << "the type the device's program names";
  const std::string holds = c.updatedBefore ? "1.06" : c.deviceHolds;
  EXPECT_NE(device.program.find(holds), std::string::npos) << device.program;
  EXPECT_NE(device.program.back(), ' ') << "without the blanks of its field";
  ASSERT_TRUE(device.loaderVersion);
  EXPECT_EQ(device.loaderVersion->size(), 4u);
  EXPECT_EQ((*device.loaderVersion)[1], '.');

  EXPECT_EQ(rig.events.decisions, std::vector<RunDecision>{c.decision});
  ASSERT_EQ(rig.events.tallies.size(), 1u);
  EXPECT_EQ(rig.events.tallies[0].bytesWritten, c.writes ? BytesSent(file, kFactsKeypad) : 0u);
  EXPECT_EQ(rig.events.tallies[0].commandRetries, static_cast<std::uint32_t>(c.refusedAcks));
  ASSERT_EQ(rig.events.exitCodes, std::vector<int>{c.exitCode});
}

INSTANTIATE_TEST_SUITE_P(Runs, RunFacts, ::testing::ValuesIn(kFactsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A loader that answers the old way says no version: the device's facts
// carry none, and the version digits as "d.dd" otherwise.
TEST(RunFactsOfDevice, LoaderVersionAsShown) {
  ProgramDescription description;
  description.deviceType = 0;
  description.text = "1.05 2026-06-01 keypad   ";
  const DeviceFacts withVersion = FactsOf(description, 7, "106");
  EXPECT_EQ(withVersion.loaderVersion, "1.06");
  EXPECT_EQ(withVersion.deviceType, 7)
      << "the type it was reached as, where its program names none";
  EXPECT_EQ(withVersion.program, "1.05 2026-06-01 keypad");
  EXPECT_FALSE(FactsOf(description, 7, "000").loaderVersion);
  description.deviceType = 2;
  EXPECT_EQ(FactsOf(description, 7, "200").deviceType, 2);
}

}  // namespace
}  // namespace isp::runtest
