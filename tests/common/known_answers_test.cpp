#include "support/known_answers.h"

#include <gtest/gtest.h>

#include "common/protocol_constants.h"
#include "common/two_byte_check.h"

namespace isp {
namespace {

TEST(TwoByteCheckKnownAnswer, ThreeBytesFromTheCommandSeed) {
  TwoByteCheck check(known::kTwoByteCheckSeedA, known::kTwoByteCheckSeedB);
  check.Add(known::kTwoByteCheckInput.data(), known::kTwoByteCheckInput.size());
  EXPECT_EQ(check.a, known::kTwoByteCheckA);
  EXPECT_EQ(check.b, known::kTwoByteCheckB);
}

// The check of a command frame covers its length byte and the plain command.
TEST(TwoByteCheckKnownAnswer, CommandFrameCheck) {
  TwoByteCheck check(protocol::kCommandSeedA, protocol::kCommandSeedB);
  check.Add(static_cast<std::uint8_t>(known::kCommand.size()));
  check.Add(known::kCommand.data(), known::kCommand.size());
  EXPECT_EQ(check.a, known::kCommandCheckA);
  EXPECT_EQ(check.b, known::kCommandCheckB);
}

}  // namespace
}  // namespace isp
