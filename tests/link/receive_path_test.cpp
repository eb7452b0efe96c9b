#include "link/receive_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "link/hex_frame.h"
#include "loader_side.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using linktest::Bytes;
using linktest::CheckDigits;

// A device-to-tool frame with a given length field and payload digits; the
// check is right for what is written unless told otherwise.
std::string DeviceFrame(const std::string& lengthField, const std::string& digits,
                        const std::string& check = "") {
  const std::string covered = lengthField + digits;
  return std::string(1, '\0') + "fl" + covered + (check.empty() ? CheckDigits(covered) : check) +
         "X";
}

std::string HexDigits(const std::vector<std::uint8_t>& bytes) {
  std::string digits;
  char pair[3];
  for (const auto b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    digits += pair;
  }
  return digits;
}

// Everything ISPread hands out while the port delivers `raw`.
std::vector<std::uint8_t> Received(std::uint8_t deviceType, const std::string& raw) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = deviceType; });
  rig.port.Deliver(raw);
  std::vector<std::uint8_t> out;
  std::uint8_t b = 0;
  for (;;) {
    if (rig.link.ISPread(b)) {
      out.push_back(b);
    } else if (rig.port.Waiting() == 0) {
      break;
    }
  }
  return out;
}

// The plain add-and-rotate step is pinned with the other known answers.
TEST(FrameCheckAdd, AddWrapsBeforeTheRotation) {
  std::uint8_t check = 0xFF;
  FrameCheckAdd(0x02, check);
  EXPECT_EQ(check, 0x02);  // 0x01 after the wrap-around add
}

TEST(HexFrameReceive, DeliversOnlyThePayloadOfGoodFrames) {
  std::vector<std::uint8_t> longest(255);
  for (std::size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<std::uint8_t>(i * 7);
  const std::vector<std::uint8_t> oneTooMany(256, 0x5A);
  const std::vector<std::uint8_t> threeHundred(300, 0xA5);
  const std::string good = DeviceFrame("002", "1A2B");

  struct Case {
    const char* name;
    std::string raw;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"valid", good, {0x1A, 0x2B}},
      {"lower-case payload", DeviceFrame("002", "1a2b"), {}},
      {"lower-case length", DeviceFrame("00a", "00112233445566778899"), {}},
      {"empty payload is valid", DeviceFrame("000", "") + good, {0x1A, 0x2B}},
      {"count says more", DeviceFrame("003", "1A2B"), {}},
      {"count says fewer", DeviceFrame("001", "1A2B"), {}},
      {"wrong check", DeviceFrame("002", "1A2B", "00"), {}},
      {"bad payload digit", DeviceFrame("002", "1A2G"), {}},
      {"garbage before the frame", "ab\x01X" + good, {0x1A, 0x2B}},
      {"no start byte", good.substr(1), {}},
      {"wrong tag", std::string(1, '\0') + "FL" + good.substr(3), {}},
      {"two frames", good + DeviceFrame("001", "FF"), {0x1A, 0x2B, 0xFF}},
      {"255 payload bytes, the most a reply holds", DeviceFrame("0FF", HexDigits(longest)),
       longest},
      // Longer payloads would reach the caller cut short: the frame is dropped whole.
      {"256 payload bytes", DeviceFrame("100", HexDigits(oneTooMany)), {}},
      {"300 payload bytes, then a good frame",
       DeviceFrame("12C", HexDigits(threeHundred)) + good,
       {0x1A, 0x2B}},
      {"overlong run, then a frame",
       std::string(1, '\0') + "fl" + std::string(2000, 'A') + "X" + good,
       {0x1A, 0x2B}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Received(24, c.raw), c.expected) << c.name;
  }
  EXPECT_EQ(Received(86, good), Bytes({0x1A, 0x2B}));
}

// A decoded frame puts its whole payload into the ring at once while the
// port is empty: a wait must take those bytes without sleeping between them,
// or a long reply would trickle out a byte or two per slice and outlast the
// wait it came in. Here the loader's longest reply, already on the line, is
// read byte by byte under the short wait of 1200 ms.
TEST(HexFrameReceive, DecodedPayloadIsTakenWithoutWaitingForThePort) {
  for (const std::uint8_t type : {24, 86}) {
    testkit::LinkRig rig;
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = type; });
    std::vector<std::uint8_t> reply(255);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i * 13);
    rig.port.Deliver(DeviceFrame("0FF", HexDigits(reply)));
    std::vector<std::uint8_t> got;
    rig.link.control().Arm(1200);
    std::uint8_t b = 0;
    // The frame's own characters take their time; the payload takes none.
    std::uint64_t firstPayloadAt = 0;
    while (got.size() < reply.size() && rig.link.WaitForByte(b) == WaitEnd::kDone) {
      if (got.empty()) firstPayloadAt = rig.clock.Now();
      got.push_back(b);
    }
    EXPECT_EQ(got, reply) << "type " << int{type};
    EXPECT_LT(rig.clock.Now() - firstPayloadAt, 50u) << "type " << int{type};
  }
}

TEST(HexFrameReceive, FrameTooLongForTheBufferIsNeverDecoded) {
  // 0x00 "fl" + a length field for 600 bytes: 1209 bytes, more than the buffer holds.
  std::vector<std::uint8_t> payload(600, 0x11);
  EXPECT_TRUE(Received(24, DeviceFrame("258", HexDigits(payload))).empty());
}

TEST(RawReceive, BytesComeOutInOrderOnePerCall) {
  testkit::LinkRig rig;
  testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.target.deviceType = 1; });
  std::uint8_t b = 0;
  EXPECT_FALSE(rig.link.ISPread(b));
  rig.port.Deliver(Bytes({0x41, 0x42}));
  ASSERT_TRUE(rig.link.ISPread(b));
  EXPECT_EQ(b, 0x41);
  EXPECT_EQ(rig.port.Waiting(), 1u);
  ASSERT_TRUE(rig.link.ISPread(b));
  EXPECT_EQ(b, 0x42);
  EXPECT_FALSE(rig.link.ISPread(b));
}

TEST(RawReceive, RingKeepsOrderAcrossItsWrap) {
  std::string raw;
  for (int i = 0; i < 3000; ++i) raw.push_back(static_cast<char>(i % 251));
  const auto out = Received(7, raw);
  EXPECT_EQ(out, std::vector<std::uint8_t>(raw.begin(), raw.end()));
}

TEST(ReceivePath, FullRingDropsNewBytesInsteadOfLosingItsContent) {
  ReceivePath path;
  for (int i = 0; i < 1100; ++i) path.Feed(static_cast<std::uint8_t>(i), false);
  std::vector<std::uint8_t> out;
  std::uint8_t b = 0;
  while (path.Take(b)) out.push_back(b);
  ASSERT_EQ(out.size(), ReceivePath::kRingSize - 1);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], static_cast<std::uint8_t>(i));
}

}  // namespace
}  // namespace isp
