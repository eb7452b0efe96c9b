/*
 * Pins the small text conversions: strict parsing of hex words, single digits, padded decimals and
 * upper-casing.
 */
#include "common/hex_text.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(HexToWord, ParsesUpperCaseDigitsUpToSixteenBits) {
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t value;
  };
  // The limit is on the value, not the digit count: 0000F passes with five digits, 10000 needs a
  // seventeenth bit and fails. Empty text reads as 0.
  const Case cases[] = {
      {"", true, 0},        {"0", true, 0},      {"FFFF", true, 0xFFFF}, {"1A2B", true, 0x1A2B},
      {"0000F", true, 0xF}, {"10000", false, 0}, {"ffff", false, 0},     {" 1", false, 0},
      {"1 ", false, 0},     {"G", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so a success that stores nothing is caught.
    std::uint16_t value = 0x5555;
    EXPECT_EQ(HexToWord(ShortStr(c.text), value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(HexDigits, ByteToHexAndDecDigit) {
  EXPECT_EQ(ByteToHex(0x00).str(), "00");
  EXPECT_EQ(ByteToHex(0xA7).str(), "A7");
  EXPECT_EQ(HexDigit(0xFC), 'C');  // only the low nibble counts
  EXPECT_EQ(DecDigit(9), '9');
  EXPECT_EQ(DecDigit(10), '?');
  // 0x13 is 19, but the low nibble alone decides: 3.
  EXPECT_EQ(DecDigit(0x13), '3');
}

TEST(DecimalText, RightAlignsInMinimumWidth) {
  EXPECT_EQ(DecimalText(1, 2), " 1");
  EXPECT_EQ(DecimalText(10, 2), "10");
  EXPECT_EQ(DecimalText(123, 2), "123");
}

TEST(UpStr, UpperCasesAsciiLettersOnly) {
  EXPECT_EQ(UpStr(std::string("fullAuto-5\xe9")), "FULLAUTO-5\xe9");
}

}  // namespace
}  // namespace isp
