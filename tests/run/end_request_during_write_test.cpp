// A request to end the program (a signal, the window closed) that comes
// while the write cycle's retry question is open: the question closes with
// "No", but that is nobody's answer. The run goes on by its unattended
// bounds, so a device that comes back is written, verified and restarted,
// and one that does not ends within the bounds; the run is never cut short
// half written as a "No" from the operator would cut it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr char kTryAgain[] = "Error - try again ?";

struct DeafCase {
  const char* name;
  std::uint32_t deafForMs;  // the loader hears nothing this long after its fourth block write
  bool endRequested;        // the program is asked to end while the question is open
  int exitCode;
  bool restarted;
  const char* gaveUp = nullptr;
};

void PrintTo(const DeafCase& c, std::ostream* os) {
  *os << c.name;
}

// clang-format off
const DeafCase kCases[] = {
  // The device is back before the first policy Yes runs out.
  {"DeviceComesBack", 20000, true, 6, true},
  // It never comes back: three Yes answers, then the bound.
  {"DeviceStaysAway", 10 * 60 * 1000, true, 4, false,
   "Gave up after 3 Yes answers to \"Error - try again ?\""},
  // The operator's own "No" still stops the run, half written.
  {"OperatorSaysNo", 20000, false, 4, false},
};
// clang-format on

class EndRequestDuringWrite : public ::testing::TestWithParam<DeafCase> {};

TEST_P(EndRequestDuringWrite, RunGoesOnByItsBounds) {
  const DeafCase& c = GetParam();
  const Bytes image = ProgramImage(ImageClass::kA32, 1, "1.06", 2);
  const Bytes flash = ProgramImage(ImageClass::kA32, 1, "1.05", 1);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(1, ImageClass::kA32);
  setup.loader.flash = flash;
  setup.loader.faults.deafAfterBlockWrites = 4;
  setup.loader.faults.deafForMs = c.deafForMs;
  RunRig rig(setup, {image});
  // An operator at the console (no automation keyword, no --yes) agrees to
  // the update; the end request comes while the retry question is open.
  rig.sim.op.whileAsking = [&rig, &c] {
    if (c.endRequested && rig.sim.op.questions.back().text == kTryAgain) {
      rig.sim.link.control().NoteEndRequest();
    }
  };
  rig.sim.op.answers = {true, false};  // "Continue ?"; then the closed question, or a No

  OperatorPrepares(rig);
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), c.exitCode);
  std::vector<std::string> questions;
  for (const auto& q : rig.sim.op.questions) questions.push_back(q.text);
  EXPECT_EQ(questions, (std::vector<std::string>{"Continue ?", kTryAgain}))
      << "nobody is asked after the end request";
  EXPECT_EQ(rig.WordsOf("Restarting") == std::vector<std::string>{"ok"}, c.restarted);
  if (c.exitCode == 6) {
    EXPECT_TRUE(FlashHolds(rig.Flash(), ClassInfo(ImageClass::kA32), image, flash));
    EXPECT_EQ(rig.outcome.why, RunEnd::kCompleted) << "not stopped";
  }
  if (c.gaveUp) {
    const auto words = rig.events.Words();
    EXPECT_NE(std::find(words.begin(), words.end(), c.gaveUp), words.end()) << c.gaveUp;
  }
}

INSTANTIATE_TEST_SUITE_P(Run, EndRequestDuringWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
