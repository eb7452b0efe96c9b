/*
 * Pins the exact bytes, write boundaries and gaps that the link's send calls produce for different
 * device types. Each test builds a fresh rig, sets the device type through ChangePass before
 * sending, and then reads the fake port's list of writes, where one entry is one write. Types 24
 * and 86 get hex frames, and types 94, 95 and 99 get gateway frames unless the connection is
 * direct; the other types tried here get their bytes unwrapped. Where a command frame is taken
 * apart, ParseCommandFrame undoes the escaping that ISPcommand adds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "link/hex_frame.h"
#include "loader_side.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using linktest::Bytes;
using linktest::CheckDigits;
using linktest::ParseCommandFrame;

// The gateway's check: 16-bit add-then-rotate over channel and body, inverted.
std::uint16_t GatewayCheck(const std::vector<std::uint8_t>& content) {
  std::uint16_t sum = 0;
  for (const auto b : content) {
    sum = static_cast<std::uint16_t>(sum + b);
    // The top bit comes back in at bit 0, so 0x8001 becomes 0x0003; the cast drops the bit shifted
    // past the sixteenth.
    sum = static_cast<std::uint16_t>(sum << 1 | sum >> 15);
  }
  return static_cast<std::uint16_t>(~sum);
}

TEST(ISPsend, HexFrameDeviceGetsOneWriteOfTheWholeFrame) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 24; });
  rig.link.ISPsend("ABC", 200);  // the pause does not apply to frames

  // Start byte, tag, three length digits, two digits per payload byte, two check digits and the
  // end mark make 1 + 3 + 3 + 6 + 2 + 1 = 16 bytes. The check leaves out the start byte and the
  // tag.
  const std::string expected =
      std::string(1, '\0') + "FLW" + "003" + "414243" + CheckDigits("003414243") + "X";
  ASSERT_EQ(rig.port.writes.size(), 1u);
  EXPECT_EQ(rig.port.writes[0].bytes, Bytes(expected));
  EXPECT_EQ(rig.port.writes[0].bytes.size(), 16u);
}

TEST(ISPsend, LongestHexFrameStillLeavesInOneWrite) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 86; });
  rig.link.ISPsend(ShortStr(std::string(255, '\x7E')), 0);
  ASSERT_EQ(rig.port.writes.size(), 1u);
  EXPECT_EQ(rig.port.writes[0].bytes.size(), 2u * 255 + 10);  // the tag has three letters
  // Offset 4 skips the start byte and the tag. The length counts payload bytes, not digits, so 510
  // digits are announced as 255.
  EXPECT_EQ(std::string(rig.port.writes[0].bytes.begin() + 4, rig.port.writes[0].bytes.begin() + 7),
            "0FF");
}

TEST(ISPsend, GatewayFrame) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 94; });
  rig.link.ISPsend(ShortStr({0x01}), 0);
  ASSERT_EQ(rig.port.writes.size(), 1u);
  // The length 0x0004 counts the channel, one body byte and two check bytes. The check goes 0 + 1
  // = 1, rotated to 2, then 2 + 1 = 3, rotated to 6; inverted that is 0xFFF9, sent high byte
  // first.
  EXPECT_EQ(rig.port.writes[0].bytes, Bytes({'J', 'Q', 0x00, 0x04, 0x01, 0x01, 0xFF, 0xF9}));
}

TEST(ISPsend, GatewayChannelsAndDirectConnection) {
  struct Case {
    std::uint8_t deviceType;
    std::uint8_t channel;
  };
  for (const Case c : {Case{94, 1}, Case{95, 3}, Case{99, 2}}) {
    testkit::LinkRig rig;
    testkit::ChangePass(rig.link,
                        [&](LinkSettings& pass) { pass.target.deviceType = c.deviceType; });
    rig.link.ISPsend("hi", 0);
    ASSERT_EQ(rig.port.writes.size(), 1u);
    const auto& frame = rig.port.writes[0].bytes;
    ASSERT_EQ(frame.size(), 9u);
    EXPECT_EQ(frame[4], c.channel) << int(c.deviceType);
    const std::uint16_t check = GatewayCheck({c.channel, 'h', 'i'});
    EXPECT_EQ(frame[7], check >> 8);
    EXPECT_EQ(frame[8], check & 0xFF);

    // The type is still a gateway type, so the direct connection alone must switch the framing
    // off, and the change must reach the very next send.
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.directConnection = true; });
    rig.link.ISPsend("hi", 0);
    ASSERT_EQ(rig.port.writes.size(), 2u);
    EXPECT_EQ(rig.port.writes[1].bytes, Bytes("hi"));
  }
}

TEST(ISPsend, FullLengthGatewayBodyIsNotCut) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 99; });
  // With the channel in front, the checked content is 256 bytes, one more than a single byte can
  // count, so both length bytes are put to use.
  const std::string body(255, '\x5A');
  rig.link.ISPsend(ShortStr(body), 0);
  ASSERT_EQ(rig.port.writes.size(), 1u);
  const auto& frame = rig.port.writes[0].bytes;
  ASSERT_EQ(frame.size(), 2u + 2 + 1 + 255 + 2);
  EXPECT_EQ(frame[2], 0x01);  // length 256 + 2 = 0x0102
  EXPECT_EQ(frame[3], 0x02);
  std::vector<std::uint8_t> content(256, 0x5A);
  content[0] = 2;  // channel of type 99
  const std::uint16_t check = GatewayCheck(content);
  // The check starts after 2 + 2 + 1 + 255 = 260 bytes.
  EXPECT_EQ(frame[260], check >> 8);
  EXPECT_EQ(frame[261], check & 0xFF);
}

TEST(ISPsend, RawDevicesGetTheBytesAsTheyAre) {
  // Several of these are direct neighbours of framed types, such as 23 and 25 around 24, so
  // framing a range instead of exact types would fail here.
  for (const std::uint8_t type : {1, 23, 25, 85, 87, 93, 96, 98, 100}) {
    testkit::LinkRig rig;
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = type; });
    rig.link.ISPsend("ABC", 0);
    ASSERT_EQ(rig.port.writes.size(), 1u) << int(type);
    EXPECT_EQ(rig.port.writes[0].bytes, Bytes("ABC")) << int(type);
  }
}

TEST(ISPsend, PauseLeavesAGapBeforeTheLastByteAndDiscardsInputMeanwhile) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  rig.clock.Advance(1000);
  // The echo falls due inside the 200 ms gap and the question mark well after it.
  rig.port.DeliverAfter(50, Bytes("echo"));
  rig.port.DeliverAfter(400, Bytes("?"));
  rig.link.ISPsend("12345678", 200);

  ASSERT_EQ(rig.port.writes.size(), 2u);
  EXPECT_EQ(rig.port.writes[0].bytes, Bytes("1234567"));
  EXPECT_EQ(rig.port.writes[1].bytes, Bytes("8"));
  EXPECT_GE(rig.port.writes[1].time - rig.port.writes[0].time, 200u);
  EXPECT_LE(rig.port.writes[1].time - rig.port.writes[0].time, 210u);
  EXPECT_EQ(rig.port.Scheduled(), 1u);  // the echo was discarded, the later "?" was not
}

TEST(ISPsend, PauseWithOneByteIsAGapThenTheByte) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  const auto start = rig.clock.Now();
  // With one byte there is nothing to write ahead of the gap, and no empty write may appear in its
  // place.
  rig.link.ISPsend("Z", 60);
  ASSERT_EQ(rig.port.writes.size(), 1u);
  EXPECT_EQ(rig.port.writes[0].bytes, Bytes("Z"));
  EXPECT_GE(rig.port.writes[0].time - start, 60u);

  rig.link.ISPsend("", 60);  // nothing to send: only the pause
  EXPECT_EQ(rig.port.writes.size(), 1u);
}

TEST(ISPwake, SevenBytesGapOneByte) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 3; });
  rig.link.ISPwake();
  ASSERT_EQ(rig.port.writes.size(), 2u);
  // The parentheses matter: they give seven bytes of 0xFF, where braces would give a list of two
  // values.
  EXPECT_EQ(rig.port.writes[0].bytes, std::vector<std::uint8_t>(7, 0xFF));
  EXPECT_EQ(rig.port.writes[1].bytes, std::vector<std::uint8_t>(1, 0xFF));
  EXPECT_GE(rig.port.writes[1].time - rig.port.writes[0].time, 200u);
}

// A command whose check bytes are both non-zero, so that nothing is escaped.
ShortStr CommandWithoutZerosOnTheWire() {
  // Counting starts at 1 because a zero in the command would itself be escaped.
  for (int second = 1; second < 256; ++second) {
    const ShortStr cmd = {'L', static_cast<std::uint8_t>(second), 0x12};
    TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
    // The check takes the length byte first, then the command bytes, so the order here must match
    // the frame's.
    check.Add(3);
    for (std::size_t i = 0; i < cmd.size(); ++i) check.Add(cmd[i]);
    if (check.a != 0 && check.b != 0) return cmd;
  }
  // No candidate fitted; the caller's size assertion then stops the test.
  return {};
}

TEST(ISPcommand, PlainFrameIsCommandPlusSevenBytes) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  const ShortStr cmd = CommandWithoutZerosOnTheWire();
  ASSERT_EQ(cmd.size(), 3u);
  rig.link.ISPcommand(cmd);

  ASSERT_EQ(rig.port.writes.size(), 1u);
  const auto& wire = rig.port.writes[0].bytes;
  // The seven are two 0x00 start bytes, the length, two check bytes and the closing 0x00 and 'i'.
  // One escape would already make the frame longer.
  ASSERT_EQ(wire.size(), cmd.size() + 7);
  EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.begin() + 6),
            Bytes({0x00, 0x00, 0x03, cmd[0], cmd[1], cmd[2]}));
  EXPECT_EQ(wire[8], 0x00);
  EXPECT_EQ(wire[9], 'i');
  const auto frame = ParseCommandFrame(wire);
  ASSERT_TRUE(frame);
  TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
  check.Add(3);
  check.Add(cmd.data(), cmd.size());
  EXPECT_EQ(frame->checkA, check.a);
  EXPECT_EQ(frame->checkB, check.b);
}

TEST(ISPcommand, ZeroOnTheWireIsFollowedByU) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  rig.link.ISPcommand(ShortStr({0x00, 0x05}));
  const auto& wire = rig.port.writes.at(0).bytes;
  // The length stays 2: it counts the command before escaping, so the added 'U' is not included.
  EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.begin() + 6),
            Bytes({0x00, 0x00, 0x02, 0x00, 'U', 0x05}));
  const auto frame = ParseCommandFrame(wire);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->body, Bytes({0x00, 0x05}));
  // Apart from the start and end marks, every 0x00 is escaped.
  for (std::size_t i = 2; i + 2 < wire.size(); ++i) {
    // The range takes in the check bytes too, so a zero there must also be escaped.
    if (wire[i] == 0x00) {
      EXPECT_EQ(wire[i + 1], 'U') << i;
    }
  }
}

TEST(ISPcommand, EmptyCommand) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  rig.link.ISPcommand(ShortStr());
  const auto& wire = rig.port.writes.at(0).bytes;
  // The length of an empty command is itself a zero and gets its own 'U'.
  EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.begin() + 4),
            Bytes({0x00, 0x00, 0x00, 'U'}));
  const auto frame = ParseCommandFrame(wire);
  ASSERT_TRUE(frame);
  TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
  // The check still covers the length byte, but not the 'U' that follows it on the wire.
  check.Add(0);
  EXPECT_EQ(frame->checkA, check.a);
  EXPECT_EQ(frame->checkB, check.b);
}

TEST(ISPcommand, FrameIsCutAt255Bytes) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  rig.link.ISPcommand(ShortStr(std::string(255, '\x11')));
  // The whole frame would need at least 255 + 7 = 262 bytes.
  EXPECT_EQ(rig.port.writes.at(0).bytes.size(), 255u);
}

TEST(ISPcommand, HexFrameDeviceGetsTheCommandFrameAsPayload) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 24; });
  rig.link.ISPcommand(ShortStr({'Y'}));
  const auto& wire = rig.port.writes.at(0).bytes;
  ASSERT_GE(wire.size(), 9u);
  // Only the first length digit is compared; the others depend on whether a check byte gets
  // escaped, which lengthens the payload.
  EXPECT_EQ(std::string(wire.begin(), wire.begin() + 5), std::string(1, '\0') + "FLW0");
  // The payload digits start after 1 + 3 + 3 = 7 bytes, so the command frame's own start bytes and
  // length are turned into hex digits as well.
  EXPECT_EQ(std::string(wire.begin() + 7, wire.begin() + 15), "00000159");  // 0x00 0x00 0x01 "Y"
}

}  // namespace
}  // namespace isp
