// The line's faults against the link layer: characters lost or damaged at
// random, noise, a port that disappears; and the device faults that show on
// the line: silence, an application that never hands over.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "devices/device_entry_table.h"
#include "devsim/integration_entry.h"
#include "testkit/integration_rig.h"

namespace isp::devsim::integration {
namespace {

struct NoisyRun {
  std::uint64_t lost;
  std::uint64_t damaged;
  std::uint64_t noise;
  std::size_t questions;
  bool allAcknowledged;
  bool inStep;
  // "+" still on the line after the last command: replies to commands that
  // the tool took an earlier reply for.
  std::size_t repliesLeftOver;
};

// Two hundred commands over a faulty line; the operator always tries again.
NoisyRun RunOver(const LineFaults& faults) {
  SimulatedRig rig(SetupFor(1, ImageClass::kA64), faults);
  rig.op.unscriptedAnswer = true;
  rig.port.PowerCycle();
  rig.line.RSinit(12, 'N');
  bool entered = false;
  for (int attempt = 0; attempt < 5 && !entered; ++attempt) {
    rig.link.control().ClearAbort();
    entered = AwaitPrompt(rig.link) && ReadyExchange(rig.link);
  }
  // A re-synchronisation the faults spoil is repaired by the commands' own retries.
  std::ignore = rig.link.ISPresync();
  int acknowledged = 0;
  for (int i = 0; i < 200; ++i) {
    if (rig.link.ISPexec(HarmlessCommand(ImageClass::kA64), false) == WaitEnd::kDone) {
      ++acknowledged;
    }
  }
  // The last frame may still be on its way when a late "+" of an earlier
  // attempt already satisfied the tool: let the line settle, and keep what
  // comes.
  const std::string leftOver = ReadBytes(rig.link, 256, 700);
  const auto& f = rig.port.Wire().Faults();
  return {f.Lost(),
          f.Damaged(),
          f.NoiseBytes(),
          rig.op.questions.size(),
          entered && acknowledged == 200,
          rig.device.Loader().CipherState() == rig.link.cipher.state,
          static_cast<std::size_t>(std::count(leftOver.begin(), leftOver.end(), '+'))};
}

TEST(IntegrationFaults, LostAndDamagedCharactersAreRetriedUntilAcknowledged) {
  LineFaults faults;
  faults.loseProbability = 0.01;
  faults.corruptProbability = 0.01;
  faults.seed = 17;
  const NoisyRun run = RunOver(faults);
  EXPECT_GT(run.lost, 0u);
  EXPECT_GT(run.damaged, 0u);
  EXPECT_TRUE(run.allAcknowledged);
  EXPECT_TRUE(run.inStep);

  // The seed decides everything: the same seed, the same run.
  const NoisyRun again = RunOver(faults);
  EXPECT_EQ(again.lost, run.lost);
  EXPECT_EQ(again.damaged, run.damaged);
  EXPECT_EQ(again.questions, run.questions);
  faults.seed = 18;
  const NoisyRun other = RunOver(faults);
  EXPECT_NE(std::make_pair(other.lost, other.damaged), std::make_pair(run.lost, run.damaged));
}

TEST(IntegrationFaults, NoiseIsSurvived) {
  LineFaults faults;
  faults.noiseMeanIntervalMs = 300;
  faults.seed = 5;
  const NoisyRun run = RunOver(faults);
  EXPECT_GT(run.noise, 10u);
  EXPECT_TRUE(run.allAcknowledged);
  EXPECT_TRUE(run.inStep);
  EXPECT_EQ(run.repliesLeftOver, 0u);
}

// The port disappears once the loader has accepted its third command: the
// "+" of that command is lost, the tool asks, and the port neither lists nor
// opens any more.
TEST(IntegrationFaults, VanishingPortEndsTheSession) {
  LineFaults faults;
  faults.vanishAfterCommands = 3;
  SimulatedRig rig(SetupFor(1, ImageClass::kB56), faults);
  EnterAfterPowerCycle(rig);  // the re-synchronisation is the first
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kB56), false), WaitEnd::kDone);
  ASSERT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(rig.line.SystemPorts().size(), 1u);

  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kB56), false), WaitEnd::kAborted);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_EQ(rig.op.questions.size(), 1u);
  EXPECT_EQ(rig.device.Loader().AcceptedCommands(), 3) << "nothing reached the device afterwards";
  EXPECT_TRUE(rig.line.SystemPorts().empty());
  EXPECT_FALSE(rig.line.RSinit(1, 'N'));
}

// A loader that falls silent after its second command: the third goes
// unanswered through every attempt and the operator is asked.
TEST(IntegrationFaults, SilentLoaderLeadsToTheQuestion) {
  DeviceSetup setup = SetupFor(1, ImageClass::kC28);
  setup.loader.faults.silentAfterCommands = 2;
  SimulatedRig rig(setup);
  EnterAfterPowerCycle(rig);
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kC28), false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kC28), false), WaitEnd::kAborted);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_EQ(rig.op.questions.size(), 1u);
}

// An application that never hands over: no entry starts the loader.
TEST(IntegrationFaults, DeviceThatStaysInItsApplicationNeverStarts) {
  for (const std::uint8_t type : {1, 21, 87}) {
    for (const bool restart : {false, true}) {
      SCOPED_TRACE(std::to_string(type) + (restart ? " restart" : ""));
      DeviceSetup setup = SetupFor(type, ImageClass::kA32);
      setup.app.neverLeavesApplication = true;
      SimulatedRig rig(setup);
      if (restart) rig.port.PowerCycle();
      // A USB module in restart mode is not asked whether it is ready: the
      // first command finds out.
      if (EnterIspMode(rig.link, *FindDeviceEntry(type), restart)) {
        EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kA32), false), WaitEnd::kAborted);
        EXPECT_TRUE(rig.link.control().Aborted());
      }
      EXPECT_EQ(rig.device.LoaderStarts(), 0);
    }
  }
}

}  // namespace
}  // namespace isp::devsim::integration
