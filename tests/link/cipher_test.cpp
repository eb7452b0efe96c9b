/*
 * Checks the transmit cipher and the text scrambler against rules worked out apart from the code
 * under test. The cipher runs through the link's command path into a scripted loader with a cipher
 * state of its own, so both states must start equal and advance over the same bytes. The scrambler
 * is checked on an empty text, on one worked chain and by round trips.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/protocol_constants.h"
#include "link/scrambler.h"
#include "link/tx_cipher.h"
#include "loader_side.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

TEST(TxCipher, OffPassesBytesAndKeepsTheState) {
  TransmitCipher cipher;
  cipher.state = 0xDEADBEEF;
  for (int p = 0; p < 256; ++p) EXPECT_EQ(cipher.TxCipher(static_cast<std::uint8_t>(p)), p);
  // A cipher that is off must leave its state alone, because the loader's copy does not advance
  // either while it is off.
  EXPECT_EQ(cipher.state, 0xDEADBEEFu);
}

TEST(TxCipher, LoaderDeciphersAStreamOfCommands) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  rig.link.cipher.on = true;
  rig.link.cipher.state = 0x0123ABCD;
  linktest::ScriptedLoader loader;
  loader.cipher.on = true;
  loader.cipher.state = 0x0123ABCD;
  loader.commandAnswer.clear();
  loader.Attach(rig.port);

  std::mt19937 random(7);
  std::vector<std::vector<std::uint8_t>> sent;
  for (int i = 0; i < 60; ++i) {
    // Lengths run from 0 to 99, so empty commands occur, and at least a quarter of the bytes are
    // expected to be zero.
    std::vector<std::uint8_t> cmd(random() % 100);
    for (auto& b : cmd) b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
    sent.push_back(cmd);
    rig.link.ISPcommand(ShortStr::FromBytes(cmd.data(), cmd.size()));
  }

  ASSERT_EQ(loader.commands.size(), sent.size());
  EXPECT_EQ(loader.unreadable, 0);
  int bodiesSentInTheClear = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(loader.commands[i].plain, sent[i]) << i;
    EXPECT_TRUE(loader.commands[i].checkOk) << i;
    const auto frame = linktest::ParseCommandFrame(rig.port.writes[i].bytes);
    // An empty body would equal its plain text in any case, so it is not counted.
    if (!sent[i].empty() && frame->body == sent[i]) ++bodiesSentInTheClear;
  }
  EXPECT_EQ(bodiesSentInTheClear, 0);
  // Equal states show that both sides also advanced over the two check bytes, not just over the
  // bodies.
  EXPECT_EQ(loader.cipher.state, rig.link.cipher.state);
}

TEST(Scramble, EmptyTextStaysEmpty) {
  ShortStr s;
  Scramble(s);
  EXPECT_TRUE(s.empty());
  Descramble(s);
  EXPECT_TRUE(s.empty());
}

TEST(Scramble, FollowsTheChainedRule) {
  // Length 2 seeds the chain; positions count from 1.
  const auto& table = protocol::kScrambleTable;
  const std::uint8_t first = static_cast<std::uint8_t>(((0x02 + 2) ^ table[1]) + 1);  // rol(0x01)
  // The chain now carries the first output byte in place of the length, and 0x80 rotates to 0x01.
  const std::uint8_t second =
      static_cast<std::uint8_t>(((0x01 + first) ^ table[2]) + 2);  // rol(0x80)
  ShortStr s = {0x01, 0x80};
  Scramble(s);
  EXPECT_EQ(s, ShortStr({first, second}));
}

TEST(Scramble, DescrambleRestoresEveryText) {
  std::mt19937 random(11);
  for (std::size_t length = 1; length <= ShortStr::kMax; ++length) {
    for (int round = 0; round < 4; ++round) {
      ShortStr original;
      for (std::size_t i = 0; i < length; ++i) original.Append(static_cast<std::uint8_t>(random()));
      ShortStr s = original;
      Scramble(s);
      ASSERT_EQ(s.size(), length);
      // A very short random text could scramble to itself by chance.
      if (length >= 4) {
        EXPECT_NE(s, original);
      }
      Descramble(s);
      ASSERT_EQ(s, original) << length;
    }
  }
}

}  // namespace
}  // namespace isp
