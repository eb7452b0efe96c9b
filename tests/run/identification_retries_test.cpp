// A request of the identification that reaches the loader damaged leaves
// the loader's cipher a step behind the tool's: every later request would be
// garbage to it. A retry must agree the cipher again first, or all retries
// fail and a device that answers every time is given up ("ISP module
// version ?", "Gave up after 10 description reads").
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

struct DamagedRequest {
  const char* name;
  ImageClass imageClass;
  std::uint8_t type;
  // The request damaged is the first one sent once this line has begun
  // (or, with `afterOutcome`, once it has its outcome).
  const char* line;
  bool afterOutcome;
  const char* shown;  // what the line shows once the retry has been understood
};

void PrintTo(const DamagedRequest& c, std::ostream* os) {
  *os << c.name;
}

// The frame's fourth character is the first of its enciphered body.
constexpr std::uint64_t kFirstBodyCharacter = 3;

const DamagedRequest kCases[] = {
    {"VersionRequestA32", ImageClass::kA32, 1, "ISP module version", false, "1.06"},
    {"VersionRequestD512", ImageClass::kD512, 35, "ISP module version", false, "1.06"},
    {"DescriptionRequestB24", ImageClass::kB24, 23, "ISP module version", true,
     "1.05 2026-01-01 test program"},
    {"RegisterReadC28", ImageClass::kC28, 1, "Option registers", false, "ok"},
};

class IdentificationRetries : public ::testing::TestWithParam<DamagedRequest> {};

TEST_P(IdentificationRetries, RetryAfterADamagedRequestIsUnderstood) {
  const DamagedRequest& c = GetParam();
  const Bytes image = ProgramImage(c.imageClass, c.type, "1.06", 2);
  const Bytes flash = ProgramImage(c.imageClass, c.type, "1.05", 1);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(c.type, c.imageClass);
  setup.loader.flash = flash;
  RunRig rig(setup, {image});
  rig.Auto();
  bool damaged = false;
  const auto damage = [&](const std::string& line) {
    if (damaged || line != c.line) return;
    rig.sim.port.DamageToolCharacter(kFirstBodyCharacter);
    damaged = true;
  };
  if (c.afterOutcome) {
    rig.events.onOutcome = [&](const testkit::RecordedLine& line) { damage(line.text); };
  } else {
    rig.events.onStep = damage;
  }

  OperatorPrepares(rig);
  rig.Run();

  ASSERT_TRUE(damaged);
  EXPECT_EQ(rig.sim.port.Wire().Faults().Damaged(), 1u);
  EXPECT_EQ(rig.ExitCode(), 6);
  const auto line = std::string(c.afterOutcome ? "Program version in hardware" : c.line);
  const auto words = rig.WordsOf(line);
  ASSERT_FALSE(words.empty()) << line;
  EXPECT_EQ(words.back().substr(0, std::string(c.shown).size()), c.shown);
  EXPECT_TRUE(FlashHolds(rig.Flash(), ClassInfo(c.imageClass), image, flash));
}

INSTANTIATE_TEST_SUITE_P(Run, IdentificationRetries, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
