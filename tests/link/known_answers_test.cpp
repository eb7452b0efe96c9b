/*
 * Holds the frame and cipher routines to fixed inputs and outputs from a support header, so that a
 * changed wire format shows even where sender and receiver still agree with each other. The reply
 * frame is decoded twice, in one go and byte by byte through the receive path, and both ways must
 * give the same payload.
 */
#include "support/known_answers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/short_string.h"
#include "link/command_frame.h"
#include "link/gateway_frame.h"
#include "link/hex_frame.h"
#include "link/receive_path.h"
#include "link/tx_cipher.h"

namespace isp {
namespace {

template <std::size_t N>
ShortStr AsShort(const std::array<std::uint8_t, N>& bytes) {
  return ShortStr::FromBytes(bytes.data(), bytes.size());
}

template <std::size_t N>
std::vector<std::uint8_t> AsVector(const std::array<std::uint8_t, N>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(HexFrameKnownAnswer, CheckStep) {
  std::uint8_t check = known::kFrameCheckBefore;
  FrameCheckAdd(known::kFrameCheckChar, check);
  EXPECT_EQ(check, known::kFrameCheckAfter);
}

TEST(HexFrameKnownAnswer, ReplyFrameDecodes) {
  const auto payload = DecodeDeviceHexFrame(known::kReplyFrame);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(*payload, AsShort(known::kReplyFramePayload));
}

TEST(HexFrameKnownAnswer, ReplyFrameReachesTheRingByteByByte) {
  ReceivePath path;
  for (const auto b : known::kReplyFrame) path.Feed(b, true);
  // Take is called until it returns false, so a surplus byte in the ring fails the comparison as
  // well as a missing one.
  std::vector<std::uint8_t> out;
  std::uint8_t b = 0;
  while (path.Take(b)) out.push_back(b);
  EXPECT_EQ(out, AsVector(known::kReplyFramePayload));
}

TEST(HexFrameKnownAnswer, HostFrame) {
  EXPECT_EQ(BuildHostHexFrame(AsShort(known::kHostFramePayload)), AsVector(known::kHostFrame));
}

TEST(GatewayFrameKnownAnswer, FrameWithItsRotateSum) {
  EXPECT_EQ(BuildGatewayFrame(known::kGatewayChannel, AsShort(known::kGatewayBody)),
            AsVector(known::kGatewayFrame));
}

TEST(CommandFrameKnownAnswer, EscapedZerosUnderTheCipher) {
  TransmitCipher cipher;
  cipher.on = true;
  cipher.state = known::kCommandCipherState;
  EXPECT_EQ(BuildCommandFrame(AsShort(known::kCommand), cipher), AsShort(known::kCommandFrame));
  // The state left behind matters as much as the frame: if it were wrong, this frame would pass
  // and the next one could not be deciphered.
  EXPECT_EQ(cipher.state, known::kCommandCipherStateAfter);
}

}  // namespace
}  // namespace isp
