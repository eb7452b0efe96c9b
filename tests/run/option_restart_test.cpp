// A read-protected device of class C8, C32 or C130 whose first option value
// lies above the image's: the run lifts the protection, writes the option
// bytes, and starts again from the port, entering the device anew by its
// type's entry. That entry needs the device restarted first (its
// application running, or its loader freshly switched on), whatever the
// entry method and whatever speed the loader was raised to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "devices/device_entry_table.h"
#include "testkit/operator_prepares.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr char kNotice[] = "Programming must restart in order to unprotect device.";
constexpr std::array<std::uint8_t, kOptionByteCount> kRaisedOptions = {0x01, 0, 0, 0, 0, 0, 0};

struct EntryCase {
  const char* name;
  std::uint8_t type;
  bool restart;  // restart mode: the operator switches the device off and on
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

// clang-format off
const EntryCase kEntries[] = {
  {"PhraseFastLoader", 1, false},   // its loader is raised to its fast speed
  {"PhraseSlowLoader", 9, false},   // its loader stays at its entry speed
  {"ServiceFunction", 2, false},    // the operator starts the loader from service mode
  {"PowerCycleListen", 1, true},    // switched on, the loader prompts
  {"PowerCycleKey", 68, true},      // switched on, the loader agrees a key
};
// clang-format on

const ImageClass kClasses[] = {ImageClass::kC8, ImageClass::kC32, ImageClass::kC130};

// The first status line of each pass, where the operator does what the entry needs.
std::string FirstLineOfPass(const DeviceEntry& row, bool restart) {
  if (restart) return std::string(row.onInstruction);
  return row.offInstruction.empty() ? "Starting ISP mode" : std::string(row.offInstruction);
}

using Case = std::tuple<EntryCase, ImageClass>;

class ProtectionLiftedRestart : public ::testing::TestWithParam<Case> {};

TEST_P(ProtectionLiftedRestart, DeviceIsEnteredAgainAndWritten) {
  const auto& [entry, imageClass] = GetParam();
  const ImageClassInfo& info = ClassInfo(imageClass);
  const Bytes image = ProgramImage(imageClass, entry.type, "1.06", 2);
  const Bytes flash = ProgramImage(imageClass, entry.type, "1.05", 1);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(entry.type, imageClass);
  setup.loader.flash = flash;
  setup.loader.readProtected = true;
  setup.loader.optionBytes = kRaisedOptions;
  RunRig rig(setup, {image});
  rig.Auto();
  rig.session.portOptions.restart = entry.restart;
  const DeviceEntry& row = rig.sim.device.Row();
  const std::string firstLine = FirstLineOfPass(row, entry.restart);
  int passes = 0;
  rig.events.onStep = [&](const std::string& step) {
    if (step != firstLine) return;
    ++passes;
    testkit::OperatorPrepares(rig.sim.port, row, entry.restart);
  };

  rig.Run();

  EXPECT_EQ(rig.ExitCode(), 6);
  EXPECT_TRUE(FlashHolds(rig.Flash(), info, image, flash));
  EXPECT_FALSE(rig.Loader().ReadProtected());
  const std::uint8_t* wanted = image.data() + info.optionBytesOffset;
  EXPECT_TRUE(std::equal(wanted, wanted + kOptionByteCount, rig.Loader().OptionBytes().begin()));
  const auto& asked = rig.sim.op.questions;
  EXPECT_EQ(
      std::count_if(asked.begin(), asked.end(), [](const auto& q) { return q.text == kNotice; }),
      1);
  EXPECT_EQ(passes, 2);
  // The device restarted between the passes: its loader started once for each.
  EXPECT_EQ(rig.sim.device.LoaderStarts(), 2);
  EXPECT_TRUE(rig.Loader().Violations().empty());
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::string(ClassInfo(std::get<1>(info.param)).name);
}

INSTANTIATE_TEST_SUITE_P(Run, ProtectionLiftedRestart,
                         ::testing::Combine(::testing::ValuesIn(kEntries),
                                            ::testing::ValuesIn(kClasses)),
                         CaseName);

}  // namespace
}  // namespace isp::runtest
