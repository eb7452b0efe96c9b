// The kinds of the steps that only some runs begin: decisions, the end
// sequence's extra step, and the option registers that take more than one
// line. (Every device type's update is checked in every_type_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "run/step_kind_table.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

struct KindCase {
  const char* name;
  std::uint8_t deviceType;
  std::uint8_t holdsType;  // the type the device's program names
  std::uint8_t fileType;
  StepKind shows;  // the step the case is about
  ImageClass imageClass = ImageClass::kA32;
  std::string fileVersion = "1.06";
  std::function<void(devsim::DeviceSetup&)> device{};
  bool autoDefault = false;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

// clang-format off
const KindCase kCases[] = {
    {.name = "CardOverride", .deviceType = 15, .holdsType = 14, .fileType = 15,
     .shows = StepKind::kCardOverride},
    {.name = "ConflictNamesTheHardware", .deviceType = 1, .holdsType = 9, .fileType = 1,
     .shows = StepKind::kHardwareName},
    {.name = "DefaultSettingsRestored", .deviceType = 12, .holdsType = 12, .fileType = 12,
     .shows = StepKind::kDefaultSettings, .fileVersion = "1.09", .autoDefault = true},
    {.name = "OptionRegistersSet", .deviceType = 1, .holdsType = 1, .fileType = 1,
     .shows = StepKind::kOptionRegisters, .imageClass = ImageClass::kB52,
     .device = [](devsim::DeviceSetup& s) {
       s.loader.version = 200;
       s.loader.optionRegisters = std::array<std::uint8_t, 3>{0x00, 0x00, 0x00};
     }},
    {.name = "ProtectionLifted", .deviceType = 9, .holdsType = 9, .fileType = 9,
     .shows = StepKind::kOptionRegisters, .imageClass = ImageClass::kC8,
     .device = [](devsim::DeviceSetup& s) { s.loader.readProtected = true; }},
};
// clang-format on

class StepKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(StepKinds, EveryLineNamesItsKind) {
  const KindCase& c = GetParam();
  devsim::DeviceSetup setup = devsim::integration::SetupFor(c.deviceType, c.imageClass);
  setup.loader.flash = ProgramImage(c.imageClass, c.holdsType, "1.05", 1);
  if (c.device) c.device(setup);
  RunRig rig(setup, {ProgramImage(c.imageClass, c.fileType, c.fileVersion, 2)});
  rig.Auto();
  rig.session.autoDefault = c.autoDefault;

  OperatorPrepares(rig);
  rig.Run();

  const auto& lines = rig.events.lines;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const auto& line) { return line.kind == c.shows; }));
  EXPECT_TRUE(StepsNamedByKind(lines, rig.sim.device.Row(), false));
}

INSTANTIATE_TEST_SUITE_P(Run, StepKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
