#include <gtest/gtest.h>

#include <bit>

#include "devsim/app/line_setting.h"

namespace isp::devsim {
namespace {

constexpr std::uint8_t kDivisors[] = {1, 2, 3, 4, 6, 12, 18, 24, 48, 96};

TEST(LineSettingTest, DivisorsAndParityLetters) {
  EXPECT_EQ(LineOf(1).baud, 115200u);
  EXPECT_EQ(LineOf(18).baud, 6400u);
  EXPECT_EQ(LineOf(96).baud, 1200u);
  EXPECT_EQ(LineOf(24, 'E').parity, Parity::kEven);
  EXPECT_EQ(LineOf(24, 'e').parity, Parity::kEven);
  EXPECT_EQ(LineOf(24, 'o').parity, Parity::kOdd);
  EXPECT_EQ(LineOf(24, 'X').parity, Parity::kNone);
}

TEST(LineSettingTest, AByteAtAnotherSpeedNeverArrivesAsItself) {
  for (std::uint8_t tx : kDivisors) {
    for (std::uint8_t rx : kDivisors) {
      for (int b = 0; b < 256; ++b) {
        const auto seen =
            GarbleForSpeed(static_cast<std::uint8_t>(b), LineOf(tx).baud, LineOf(rx).baud);
        if (tx == rx) {
          ASSERT_EQ(seen, b);
          continue;
        }
        // Never the byte itself, and never anything a device or the tool waits
        // for: text, a prompt, an address or a frame start.
        if (seen) {
          ASSERT_NE(*seen, b);
          ASSERT_GE(*seen, 0x80) << int{tx} << " " << int{rx} << " " << b;
        }
      }
    }
  }
  // The same garbage every time.
  EXPECT_EQ(GarbleForSpeed('?', 4800, 9600), GarbleForSpeed('?', 4800, 9600));
  // A character much shorter than one bit of the receiver goes unseen.
  EXPECT_FALSE(GarbleForSpeed('A', 115200, 4800).has_value());
  EXPECT_TRUE(GarbleForSpeed('A', 4800, 115200).has_value());
}

TEST(LineSettingTest, ParityMismatchLosesTheBytesWhoseFrameBreaks) {
  const LineSetting plain = LineOf(24, 'N');
  const LineSetting even = LineOf(24, 'E');
  const LineSetting odd = LineOf(24, 'O');
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool oddOnes = std::popcount(byte) % 2 == 1;
    EXPECT_EQ(ReceiveAs(byte, even, even), byte);
    // Even parity read without parity: the parity bit must pass for a stop bit.
    EXPECT_EQ(ReceiveAs(byte, even, plain).has_value(), oddOnes) << b;
    // No parity read with even parity: the stop bit must pass for the parity bit.
    EXPECT_EQ(ReceiveAs(byte, plain, even).has_value(), oddOnes) << b;
    EXPECT_EQ(ReceiveAs(byte, plain, odd).has_value(), !oddOnes) << b;
    EXPECT_FALSE(ReceiveAs(byte, even, odd).has_value());
    if (auto seen = ReceiveAs(byte, even, plain)) {
      EXPECT_EQ(*seen, byte);
    }
  }
  // The speed decides before the parity does.
  EXPECT_EQ(ReceiveAs('?', LineOf(12, 'E'), LineOf(24, 'E')), GarbleForSpeed('?', 9600, 4800));
}

}  // namespace
}  // namespace isp::devsim
