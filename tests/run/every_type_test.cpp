// Every device type of the catalogue, in every way it can be entered: a
// device holding an older program is updated from the command line in
// automation, and a second run finds the same program and writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "devices/device_entry_table.h"
#include "run/step_kind_table.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

// The loader classes go round, so that every family meets every kind of entry.
// Types with a random tail put random bytes into their image before writing
// it, which only a loader that checks blocks by their check (not by the
// image's signature table) can verify: theirs are of family A.
ImageClass ClassOf(std::uint8_t code) {
  if (FindDeviceEntry(code)->randomTailAt) {
    return code % 2 == 0 ? ImageClass::kA32 : ImageClass::kA64;
  }
  const auto& classes = AllImageClasses();
  return classes[code % classes.size()].id;
}

// Types with an ISP-module update get it below the loader version their row
// names; here their loaders are new enough.
std::uint16_t LoaderVersionOf(std::uint8_t code) {
  const std::string_view below = FindDeviceEntry(code)->moduleUpdateBelow;
  return below.empty() ? 106 : static_cast<std::uint16_t>(std::stoi(std::string(below)));
}

// Distinct bytes for the loader's own blocks, which no run may touch.
Bytes WithLoaderBlocks(Bytes flash, const ImageClassInfo& info) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(info.firstBlock) * kBlockSize; ++i) {
    flash[i] = static_cast<std::uint8_t>(0xA5 ^ i);
  }
  return flash;
}

using TypeAndMode = std::tuple<std::uint8_t, bool>;

class EveryType : public ::testing::TestWithParam<TypeAndMode> {};

TEST_P(EveryType, OlderProgramIsReplacedThenFoundTheSame) {
  const auto [code, restart] = GetParam();
  const ImageClassInfo& info = ClassInfo(ClassOf(code));
  const Bytes newer = ProgramImage(info.id, code, "1.01", 2);
  const Bytes flashBefore = WithLoaderBlocks(ProgramImage(info.id, code, "1.00", 1), info);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(code, info.id);
  setup.loader.flash = flashBefore;
  setup.loader.version = LoaderVersionOf(code);
  RunRig rig(setup, {newer});
  rig.Auto();
  rig.session.portOptions.restart = restart;

  OperatorPrepares(rig, restart);
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), 6);
  EXPECT_TRUE(rig.outcome.loaderReached);
  EXPECT_EQ(rig.outcome.why, RunEnd::kCompleted);
  // A type with a random tail carries four random bytes where its row says.
  Bytes written = newer;
  if (const auto at = FindDeviceEntry(code)->randomTailAt) {
    std::copy_n(rig.program.imageBuf.begin() + *at, 4, written.begin() + *at);
    EXPECT_EQ(written[*at + 2], static_cast<std::uint8_t>(~written[*at]));
    EXPECT_EQ(written[*at + 3], static_cast<std::uint8_t>(~written[*at + 1]));
    EXPECT_GE(written[*at + 1], 28);
  }
  EXPECT_TRUE(FlashHolds(rig.Flash(), info, written, flashBefore));
  const DeviceEntry& row = rig.sim.device.Row();
  const std::string entryLine = restart ? std::string(row.onInstruction) : "Starting ISP mode";
  EXPECT_TRUE(InOrder(rig.Lines(), {entryLine, "ISP module version", "Program version in hardware",
                                    "Program version in file", "Erasing", "Blank checking",
                                    "Programming", "Verifying", "Restarting", ""}));
  EXPECT_FALSE(rig.HasLine("Comparing")) << "the descriptions already differ";
  EXPECT_EQ(rig.WordsOf("", true), std::vector<std::string>{"program successfully updated"});
  EXPECT_EQ(rig.events.lines.back().verdicts.back(), Verdict::kSuccess);
  EXPECT_FALSE(rig.ShowedFailure());
  EXPECT_TRUE(rig.sim.op.questions.empty());
  EXPECT_TRUE(rig.Loader().Violations().empty());
  EXPECT_EQ(rig.events.exitCodes, std::vector<int>{6});

  const std::vector<std::uint8_t> flashAfterWrite = rig.Flash();
  rig.events.lines.clear();
  OperatorPrepares(rig, restart);
  rig.Run();

  // The device now describes the program in its flash, wherever its class
  // keeps the header.
  const auto described = rig.WordsOf("Program version in hardware", true);
  EXPECT_EQ(rig.ExitCode(), 5) << "the device describes itself as \""
                               << (described.empty() ? "" : described.front()) << "\"";
  EXPECT_TRUE(InOrder(rig.Lines(), {entryLine, "ISP module version", "Comparing", "Restarting"}));
  EXPECT_EQ(rig.WordsOf("Comparing", true), std::vector<std::string>{"the same"});
  EXPECT_FALSE(rig.HasLine("Erasing"));
  EXPECT_FALSE(rig.HasLine("Programming"));
  EXPECT_TRUE(rig.Flash() == flashAfterWrite) << "the second run wrote";
  EXPECT_FALSE(rig.ShowedFailure());
}

// Each line of an update names the kind of its step, whatever the device's
// entry and class: instructions, entry lines, speed changes, option
// registers, the write and the end.
TEST_P(EveryType, UpdateStepsAreNamedByKind) {
  const auto [code, restart] = GetParam();
  const ImageClassInfo& info = ClassInfo(ClassOf(code));
  devsim::DeviceSetup setup = devsim::integration::SetupFor(code, info.id);
  setup.loader.flash = ProgramImage(info.id, code, "1.00", 1);
  setup.loader.version = LoaderVersionOf(code);
  RunRig rig(setup, {ProgramImage(info.id, code, "1.01", 2)});
  rig.Auto();
  rig.session.portOptions.restart = restart;

  OperatorPrepares(rig, restart);
  rig.Run();

  ASSERT_EQ(rig.ExitCode(), 6);
  EXPECT_TRUE(StepsNamedByKind(rig.events.lines, rig.sim.device.Row(), restart));
}

std::vector<TypeAndMode> AllTypesAllModes() {
  std::vector<TypeAndMode> cases;
  for (const DeviceEntry& row : DeviceEntryTable()) {
    // Types always entered by a power cycle have no entry from the application.
    if (!RestartForced(row, false)) cases.emplace_back(row.code, false);
    cases.emplace_back(row.code, true);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Run, EveryType, ::testing::ValuesIn(AllTypesAllModes()),
                         [](const auto& info) {
                           return "Type" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_Restart" : "_Application");
                         });

}  // namespace
}  // namespace isp::runtest
