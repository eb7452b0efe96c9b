// The answer to the text challenge of service function 09.
#include "run/entry/challenge_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "devsim/app/challenge_listener.h"

namespace isp {
namespace {

// Worked out by hand from the transform: nine passes of nibble swap, add the
// running key, key = complement + increment.
TEST(ChallengeAnswer, KnownAnswer) {
  const std::string challenge("\x00\x01\x7F\x80\xFF\x41\x5A\xC3", 8);
  const std::string line = "ISP" + challenge + "\r";
  const ShortStr expected = {'R', 'S', 'P', 0x21, 0x17, 0x71, 0x87, 0xCA, 0xC9, 0x0F, 0x3F, '\r'};
  EXPECT_EQ(ChallengeAnswer(line), expected);
}

// The simulated device works out the answer it accepts on its own.
TEST(ChallengeAnswer, IsTheAnswerTheDeviceAccepts) {
  for (std::uint8_t seed = 0; seed < 8; ++seed) {
    devsim::ChallengeBytes challenge{};
    for (std::size_t i = 0; i < challenge.size(); ++i)
      challenge[i] = static_cast<std::uint8_t>(seed * 37 + i * 101);
    const devsim::ChallengeListener device(challenge, false, 1, 0);
    EXPECT_EQ(ChallengeAnswer(device.Line().str()), device.ExpectedAnswer()) << int{seed};
  }
}

}  // namespace
}  // namespace isp
