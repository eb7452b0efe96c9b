// The wire forms of the device types that do not take raw bytes cross the
// in-process line in both directions, and a device hears only the speed and
// parity it listens at.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "devices/device_entry_table.h"
#include "devsim/integration_entry.h"
#include "testkit/integration_rig.h"
#include "testkit/link_pass.h"

namespace isp::devsim::integration {
namespace {

std::size_t Count(const std::vector<std::uint8_t>& bytes, std::string_view what) {
  const std::string all(bytes.begin(), bytes.end());
  std::size_t n = 0;
  for (auto at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
  return n;
}

// Gateway frames for one channel: "JQ", two length bytes, the channel.
std::size_t GatewayFrames(const std::vector<std::uint8_t>& bytes, std::uint8_t channel) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
    if (bytes[i] == 'J' && bytes[i + 1] == 'Q' && bytes[i + 2] == 0 && bytes[i + 4] == channel) ++n;
  }
  return n;
}

void SessionAfterEntry(SimulatedRig& rig, ImageClass c) {
  EXPECT_EQ(rig.link.ISPexec(HarmlessCommand(c), false), WaitEnd::kDone);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.op.questions.empty());
  EXPECT_EQ(rig.device.Loader().AcceptedCommands(), 2);
}

const std::string kPreamble("\x00\x00\x01\x00\xBA", 5);

// Types 24 and 86: every message goes out as a "FLW" frame and comes back as
// an "fl" frame; the receive path decodes the replies.
TEST(IntegrationFrames, HexFramesCrossBothWays) {
  for (const std::uint8_t type : {24, 86}) {
    SCOPED_TRACE(int{type});
    SimulatedRig rig(SetupFor(type, ImageClass::kB24));
    rig.port.PowerCycle();
    ASSERT_TRUE(EnterIspMode(rig.link, *FindDeviceEntry(type), true));
    SessionAfterEntry(rig, ImageClass::kB24);

    // The ready request, three preambles, the state and the command.
    EXPECT_GE(Count(rig.recorder.written, std::string("\0FLW", 4)), 5u);
    EXPECT_EQ(Count(rig.recorder.written, kPreamble), 0u) << "a raw preamble went out";
    // The prompt, the ready text and two "+", each in its own frame.
    EXPECT_GE(Count(rig.recorder.read, std::string("\0fl", 3)), 4u);
    EXPECT_EQ(Count(rig.recorder.read, "ISP-Ready"), 0u) << "a reply came unframed";
  }
}

// Type 94 behind its gateway: loader traffic rides in channel-1 frames. Wired
// straight to the tool (direct connection), the same session goes raw; only
// the gateway preparation frame of channel 0 is still sent.
TEST(IntegrationFrames, GatewayFramesCrossUnlessConnectedDirectly) {
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct);
    DeviceSetup setup = SetupFor(94, ImageClass::kC8);
    setup.app.directConnection = direct;
    SimulatedRig rig(setup);
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.directConnection = direct; });
    rig.port.PowerCycle();
    ASSERT_TRUE(EnterIspMode(rig.link, *FindDeviceEntry(94), true));
    SessionAfterEntry(rig, ImageClass::kC8);

    EXPECT_EQ(GatewayFrames(rig.recorder.written, 0), 1u);
    if (direct) {
      EXPECT_EQ(GatewayFrames(rig.recorder.written, 1), 0u);
      EXPECT_EQ(Count(rig.recorder.written, kPreamble), 3u);
    } else {
      // Key request and confirmation, ready request, three preambles, the
      // state, the command.
      EXPECT_EQ(GatewayFrames(rig.recorder.written, 1), 8u);
    }
  }
}

// Type 1's application listens for its phrase at 4800 bit/s: sent at another
// speed it arrives as garbage and the loader does not start.
TEST(IntegrationFrames, DeviceStartsOnlyAtItsOwnSpeed) {
  const DeviceEntry& row = *FindDeviceEntry(1);
  const auto& phrase = std::get<PhraseEntry>(row.off.args);
  for (const std::uint8_t divisor : {1, 6, 12, 24, 48}) {
    SCOPED_TRACE(int{divisor});
    SimulatedRig rig(SetupFor(1, ImageClass::kA32));
    ASSERT_TRUE(rig.line.RSinit(divisor, 'N'));
    rig.link.ISPwake();
    rig.link.ISPsend(phrase.phrase + WordLowFirst(*phrase.word), 0);
    rig.line.RSinit(phrase.answerDivisor, 'N');
    const bool prompted = AwaitPrompt(rig.link);
    EXPECT_EQ(prompted, divisor == 24);
    EXPECT_EQ(rig.device.LoaderRunning(), divisor == 24);
  }
}

// Type 92 listens with even parity: its phrase sent without parity loses
// characters on the way and does not start it.
TEST(IntegrationFrames, DeviceStartsOnlyWithItsOwnParity) {
  const DeviceEntry& row = *FindDeviceEntry(92);
  const auto& table = std::get<TableEntry>(row.off.args);
  for (const TableAttempt& attempt : table.attempts) {
    for (const char parity : {'N', 'O', 'E'}) {
      SCOPED_TRACE(std::string(1, parity) + " at divisor " + std::to_string(attempt.divisor));
      DeviceSetup setup = SetupFor(92, ImageClass::kB24);
      setup.app.listenDivisor = attempt.divisor;
      SimulatedRig rig(setup);
      ASSERT_TRUE(rig.line.RSinit(attempt.divisor, parity));
      rig.link.ISPwake();
      rig.link.ISPsend(table.phrase + ShortStr{attempt.trailer[0], attempt.trailer[1]}, 200);
      rig.line.RSinit(attempt.divisor, 'N');
      EXPECT_EQ(AwaitPrompt(rig.link, 1800) == WaitEnd::kDone, parity == 'E');
    }
  }
}

// The speed search of type 3 tries 19200, 9600, 4800, 2400 and 1200 bit/s in
// turn: a device listening at one of them is found there and not before.
TEST(IntegrationFrames, SpeedSearchFindsTheDevicesSpeed) {
  const DeviceEntry& row = *FindDeviceEntry(3);
  const auto& search = std::get<SpeedSearchEntry>(row.off.args);
  for (std::size_t i = 0; i < search.divisors.size(); ++i) {
    SCOPED_TRACE(int{search.divisors[i]});
    DeviceSetup setup = SetupFor(3, ImageClass::kA64);
    setup.app.listenDivisor = search.divisors[i];
    SimulatedRig rig(setup);
    ASSERT_TRUE(EnterIspMode(rig.link, row, false));
    EXPECT_EQ(Count(rig.recorder.written, search.phrase.str()), i + 1);
    EXPECT_EQ(rig.device.LoaderStarts(), 1);
  }
}

}  // namespace
}  // namespace isp::devsim::integration
