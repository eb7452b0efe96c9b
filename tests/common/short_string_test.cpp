/*
 * Pins the 255-byte limit of ShortStr and its handling of zero bytes.
 */
#include "common/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace isp {
namespace {

TEST(ShortStr, AppendsAreCutAt255Bytes) {
  ShortStr s(std::string(250, 'a'));
  // Of these ten bytes five fit after the first 250; the rest is dropped without an error.
  s.Append(std::string_view("0123456789"));
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s.str().substr(250), "01234");
  s.Append(std::uint8_t{'x'});
  EXPECT_EQ(s.size(), 255u);
}

TEST(ShortStr, HoldsZeroBytes) {
  ShortStr s{0x00, 0x41, 0x00};
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1], 0x41);
  EXPECT_EQ(s.Sub(1).size(), 2u);
  EXPECT_TRUE(s.Sub(5).empty());
}

}  // namespace
}  // namespace isp
