// Sessions of the tool's link layer with simulated loaders on the in-process
// line: every family's loader acknowledges under ISPexec, the cipher stays in
// step, a damaged character is survived, and the loader follows speed changes.
#include <gtest/gtest.h>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "devsim/integration_entry.h"
#include "testkit/integration_rig.h"

namespace isp::devsim::integration {
namespace {

constexpr std::uint8_t kKeypad = 1;  // restart speed 9600 bit/s, fast word 0xFFF6 (38400)

class EveryClass : public ::testing::TestWithParam<ImageClass> {};

TEST_P(EveryClass, LoaderAcknowledgesACommandUnderISPexec) {
  SimulatedRig rig(SetupFor(kKeypad, GetParam()));
  EnterAfterPowerCycle(rig);
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(GetParam()), false), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.op.questions.empty());
  // The re-synchronisation and the command, each accepted at the first try.
  EXPECT_EQ(rig.device.Loader().AcceptedCommands(), 2);
  EXPECT_TRUE(rig.device.Loader().CipherOn());
  EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
  EXPECT_TRUE(rig.device.Loader().Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Integration, EveryClass, ::testing::ValuesIn(EveryImageClass()),
                         [](const auto& info) { return std::string(ClassInfo(info.param).name); });

// ISPresync announces whatever state the tool holds; the loader takes it and
// the commands after it are understood.
TEST(IntegrationSession, ResyncBringsAnOutOfStepLoaderBack) {
  SimulatedRig rig(SetupFor(kKeypad, ImageClass::kB24));
  EnterAfterPowerCycle(rig);
  for (const std::uint32_t state : {0x00000000u, 0xFFFFFFFFu, 0x5EED1234u}) {
    rig.link.cipher.state = state;  // the tool's state jumps: the loader no longer follows
    EXPECT_EQ(rig.link.ISPresync(), WaitEnd::kDone);
    EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
    EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kB24), false), WaitEnd::kDone);
    EXPECT_FALSE(rig.link.control().Aborted());
  }
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_EQ(rig.device.Loader().AcceptedCommands(), 1 + 3 * 2);
}

// Ten thousand commands, each acknowledged at its first try: the two ciphers
// never drift apart. The line runs at the loader's fast speed after ":".
TEST(IntegrationSession, CipherStaysInStepOverTenThousandCommands) {
  SimulatedRig rig(SetupFor(kKeypad, ImageClass::kA32));
  EnterAfterPowerCycle(rig);
  EXPECT_EQ(rig.link.ISPexec(ShortStr{':', 0xF6, 0xFF}, false), WaitEnd::kDone);
  ASSERT_TRUE(rig.line.RSinit(3, 'N'));

  constexpr int kCommands = 10000;
  for (int i = 0; i < kCommands && !rig.link.control().Aborted(); ++i)
    EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kA32), false), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_EQ(rig.device.Loader().AcceptedCommands(), 2 + kCommands) << "a command was retried";
  EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
}

// One damaged character anywhere in a command frame: the loader stays silent,
// ISPexec re-synchronises and its second attempt is acknowledged, without
// asking the operator.
TEST(IntegrationSession, OneDamagedCharacterIsSurvivedWithoutAQuestion) {
  // 7 bytes: a frame of 14 characters and more when an enciphered byte is
  // zero: start, length, body, check and end mark all count.
  const ShortStr command = HarmlessCommand(ImageClass::kC8);
  for (const std::uint64_t position : {0, 1, 2, 3, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(position);
    SimulatedRig rig(SetupFor(kKeypad, ImageClass::kC8));
    EnterAfterPowerCycle(rig);
    const std::uint64_t sentBefore = rig.port.Wire().CharactersFromDevice();
    const std::size_t readBefore = rig.recorder.read.size();

    rig.port.DamageToolCharacter(position);
    EXPECT_EQ(rig.link.ISPexec(command, false), WaitEnd::kDone);

    EXPECT_FALSE(rig.link.control().Aborted());
    EXPECT_TRUE(rig.op.questions.empty());
    EXPECT_EQ(rig.port.Wire().Faults().Damaged(), 1u);
    // The device said nothing to the damaged frame: one "+" for the
    // re-synchronisation and one for the repeated command.
    EXPECT_EQ(rig.port.Wire().CharactersFromDevice() - sentBefore, 2u);
    EXPECT_EQ(std::string(rig.recorder.read.begin() + static_cast<std::ptrdiff_t>(readBefore),
                          rig.recorder.read.end()),
              "++");
    EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
  }
}

// The speed command moves the loader to the speed its word names once its
// "+" is out: a tool that follows is understood, one that stays is not.
TEST(IntegrationSession, LoaderTalksAtTheSpeedItWasGiven) {
  for (const bool toolFollows : {true, false}) {
    SCOPED_TRACE(toolFollows);
    SimulatedRig rig(SetupFor(kKeypad, ImageClass::kA32));
    EnterAfterPowerCycle(rig);
    EXPECT_EQ(rig.link.ISPexec(ShortStr{':', 0xF6, 0xFF}, false), WaitEnd::kDone);
    ASSERT_FALSE(rig.link.control().Aborted());
    ASSERT_TRUE(rig.device.LoaderLine().has_value());
    EXPECT_EQ(rig.device.LoaderLine()->baud, 38400u);

    if (toolFollows) {
      ASSERT_TRUE(rig.line.RSinit(3, 'N'));
    }
    EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kA32), false),
              toolFollows ? WaitEnd::kDone : WaitEnd::kAborted);
    EXPECT_EQ(rig.link.control().Aborted(), !toolFollows);
    EXPECT_EQ(rig.op.questions.size(), toolFollows ? 0u : 1u);
  }
}

// A word the loader does not know leaves it at its speed.
TEST(IntegrationSession, UnknownSpeedWordKeepsTheSpeed) {
  SimulatedRig rig(SetupFor(kKeypad, ImageClass::kA32));
  EnterAfterPowerCycle(rig);
  EXPECT_EQ(rig.link.ISPexec(ShortStr{':', 0x34, 0x12}, false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(rig.device.LoaderLine()->baud, 9600u);
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kA32), false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
}

// The restart command gives the line back to the application, which then
// answers its entry again.
TEST(IntegrationSession, RestartCommandReturnsToTheApplication) {
  SimulatedRig rig(SetupFor(kKeypad, ImageClass::kA32));
  EnterAfterPowerCycle(rig);
  EXPECT_EQ(rig.link.ISPexec(ShortStr{0xF4}, false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
  rig.link.RSclear(50);
  EXPECT_FALSE(rig.device.LoaderRunning());

  ASSERT_TRUE(EnterIspMode(rig.link, *FindDeviceEntry(kKeypad), false));
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(ImageClass::kA32), false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(rig.device.LoaderStarts(), 2);
  EXPECT_TRUE(rig.op.questions.empty());
}

}  // namespace
}  // namespace isp::devsim::integration
