// The presence probe against a simulated keypad on the virtual clock: a
// device on the line answers and is sent back to its program, one that
// cannot answer is not there, and nobody hears of either.
#include "run/presence_probe.h"

#include <gtest/gtest.h>

#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kProbeClass = ImageClass::kA32;
constexpr std::uint8_t kProbeKeypad = 1;

// A keypad that holds `holds`, and an updater of one program for it, loaded.
struct ProbeRig : RunRig {
  explicit ProbeRig(devsim::DeviceSetup setup)
      : RunRig(std::move(setup), {ProgramImage(kProbeClass, kProbeKeypad, "1.06", 2)}) {
    program.progIndex = 1;
    loader->OpenFile(program, "", 0);
  }
  static devsim::DeviceSetup Keypad() {
    devsim::DeviceSetup setup = devsim::integration::SetupFor(kProbeKeypad, kProbeClass);
    setup.loader.flash = ProgramImage(kProbeClass, kProbeKeypad, "1.05", 1);
    return setup;
  }
  bool Probe() { return DeviceAnswers(context); }
  // Nothing reached the operator or the front end.
  void ExpectUnheard() const {
    EXPECT_TRUE(events.lines.empty());
    EXPECT_TRUE(events.ports.empty());
    EXPECT_TRUE(events.exitCodes.empty());
    EXPECT_TRUE(sim.op.questions.empty());
  }
};

TEST(PresenceProbe, ADeviceOnTheLineAnswersAndGoesBackToItsProgram) {
  ProbeRig rig(ProbeRig::Keypad());
  ASSERT_FALSE(rig.program.progFile.empty());
  for (int probe = 1; probe <= 2; ++probe) {
    SCOPED_TRACE(probe);
    EXPECT_TRUE(rig.Probe());
    EXPECT_EQ(rig.sim.device.LoaderStarts(), probe);
    EXPECT_FALSE(rig.sim.device.LoaderRunning()) << "restarted";
    EXPECT_FALSE(rig.sim.line.IsOpen());
    EXPECT_EQ(rig.sim.link.control().Phase(), RunPhase::kIdle);
    EXPECT_FALSE(rig.sim.link.control().Aborted());
  }
  rig.ExpectUnheard();
  EXPECT_EQ(rig.Flash(), ProbeRig::Keypad().loader.flash) << "nothing written";
  // A run after the probes finds the device as before.
  rig.Auto();
  rig.Run();
  EXPECT_EQ(rig.ExitCode(), 6);
}

// No loader answers: a device whose program never starts it, and (in
// restart mode) a device left running its program, which only a power cycle
// would bring to its loader. The probe is bounded even where the entry
// waits without a limit.
TEST(PresenceProbe, NoAnswerIsNoDevice) {
  {
    devsim::DeviceSetup setup = ProbeRig::Keypad();
    setup.app.neverLeavesApplication = true;
    ProbeRig rig(setup);
    const std::uint64_t start = rig.sim.clock.Now();
    EXPECT_FALSE(rig.Probe());
    EXPECT_LE(rig.sim.clock.Now() - start, 10000u);
    EXPECT_FALSE(rig.sim.line.IsOpen());
    rig.ExpectUnheard();
  }
  {
    ProbeRig rig(ProbeRig::Keypad());
    rig.session.restartArgument = true;
    const std::uint64_t start = rig.sim.clock.Now();
    EXPECT_FALSE(rig.Probe());
    EXPECT_LE(rig.sim.clock.Now() - start, kProbeOpenWaitMs + 2000u);
    rig.sim.port.PowerCycle();
    EXPECT_TRUE(rig.Probe()) << "switched on, it prompts";
    rig.ExpectUnheard();
  }
}

// A stop (an end request) ends the probe at its next wait: no answer.
TEST(PresenceProbe, AStopEndsIt) {
  devsim::DeviceSetup setup = ProbeRig::Keypad();
  setup.app.neverLeavesApplication = true;
  ProbeRig rig(setup);
  const std::uint64_t start = rig.sim.clock.Now();
  rig.sim.clock.At(start + 300, [&rig] { rig.sim.link.control().Stop(); });
  EXPECT_FALSE(rig.Probe());
  EXPECT_LE(rig.sim.clock.Now() - start, 300u + 500u);
}

}  // namespace
}  // namespace isp::runtest
