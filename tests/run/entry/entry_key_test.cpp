// The key exchange: the loader announces itself with eight prompts, the tool
// asks for a key under the start value and confirms under the loader's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/protocol_constants.h"
#include "link/command_frame.h"
#include "run/entry/entry_routines.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Frame(const ShortStr& command, std::uint32_t state, std::uint32_t* after = nullptr) {
  TransmitCipher cipher{true, state};
  const ShortStr frame = BuildCommandFrame(command, cipher);
  if (after) *after = cipher.state;
  return Bytes(frame.data(), frame.data() + frame.size());
}

constexpr KeyEntry kKey{6, 2, false, false, 6000, false};

TEST(EntryKey, AgreesTheLoadersStateAfterARunOfEightPrompts) {
  testkit::LinkRig rig;
  // A tool state that is negative as a signed number: its divisions round
  // toward zero.
  rig.link.cipher.state = 0xFFFF8001u;
  const std::uint64_t start = rig.clock.Now();
  rig.port.DeliverAt(start + 100, {'?', '?'});
  rig.port.DeliverAt(start + 150, {'x'});
  std::uint64_t lastPrompt = start + 200;
  for (int i = 0; i < 8; ++i, lastPrompt += 20) rig.port.DeliverAt(lastPrompt, {'?'});
  lastPrompt -= 20;
  const Bytes loaderReply = {0x11, 0x22, 0x33, 0x44, 0x78, 0x56, 0x34, 0x12};
  rig.port.onWrite = [&](const Bytes&) {
    if (rig.port.writes.size() == 1) rig.port.DeliverAfter(40, loaderReply);
    if (rig.port.writes.size() == 2) rig.port.DeliverAfter(40, {'?'});
  };

  EXPECT_EQ(ISPentryKey(rig.link, {}, kKey), WaitEnd::kDone);

  ASSERT_EQ(rig.port.writes.size(), 2u);
  const auto& request = rig.port.writes[0];
  EXPECT_GE(request.time, lastPrompt + 50);  // not before the eighth prompt in a row
  EXPECT_EQ(request.baud, 57600u);
  ShortStr plain{static_cast<std::uint8_t>(request.time), 0x01, 0x81, 0x00};
  for (const std::uint8_t b : protocol::kKeyRequestFiller) plain += b;
  EXPECT_EQ(request.bytes, Frame(plain, protocol::kKeyExchangeStart));

  std::uint32_t agreed = 0;
  const auto& confirmation = protocol::kKeyConfirmation;
  EXPECT_EQ(
      rig.port.writes[1].bytes,
      Frame(ShortStr::FromBytes(confirmation.data(), confirmation.size()), 0x12345678u, &agreed));
  EXPECT_TRUE(rig.link.cipher.on);
  EXPECT_EQ(rig.link.cipher.state, agreed);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(rig.port.Scheduled(), 0u);  // the final prompt was taken
}

TEST(EntryKey, ASilentLoaderEndsTheWaitAtItsLimitWithoutSending) {
  testkit::LinkRig rig;
  const std::uint64_t start = rig.clock.Now();
  EXPECT_EQ(ISPentryKey(rig.link, {}, kKey), WaitEnd::kAborted);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_GE(rig.clock.Now() - start, kKey.promptTimeoutMs);
  EXPECT_TRUE(rig.port.writes.empty());
}

// Restart mode of a loader that needs no exchange: the port at the skip
// speed and an untimed wait, which an unattended run bounds.
TEST(EntryKey, SkippedExchangeWaitsForThePromptUntilTheRunsLimit) {
  testkit::LinkRig rig;
  const std::uint64_t start = rig.clock.Now();
  EXPECT_EQ(ISPentryKey(rig.link, {.restartMode = true, .openWaitLimitMs = 600000},
                        {6, 2, true, false, 0, true}),
            WaitEnd::kAborted);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_GE(rig.clock.Now() - start, 600000u);
  EXPECT_EQ(rig.port.LastOpen()->baud, 19200u);
  EXPECT_TRUE(rig.port.writes.empty());
}

}  // namespace
}  // namespace isp
