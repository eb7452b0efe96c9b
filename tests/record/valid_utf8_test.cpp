#include "record/valid_utf8.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

constexpr char kBad[] = "\xEF\xBF\xBD";

// The edges of each sequence length, and the forms that look like UTF-8 but
// are not.
TEST(ValidUtf8, KeepsValidSequencesAndReplacesEachStrayByte) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain ASCII\n", "plain ASCII\n"},
      {"\x7F", "\x7F"},
      {"\xC2\x80", "\xC2\x80"},                  // U+0080, the first two-byte one
      {"\xDF\xBF", "\xDF\xBF"},                  // U+07FF
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},          // U+0800
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},          // U+FFFF
      {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},  // U+10000
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last
      {"\xC0\x80", std::string(kBad) + kBad},    // an overlong NUL
      {"\xC1\xBF", std::string(kBad) + kBad},
      {"\xE0\x9F\xBF", std::string(kBad) + kBad + kBad},             // overlong
      {"\xED\xA0\x80", std::string(kBad) + kBad + kBad},             // a surrogate
      {"\xF4\x90\x80\x80", std::string(kBad) + kBad + kBad + kBad},  // above U+10FFFF
      {"\xF5\x80", std::string(kBad) + kBad},
      {"\x80", kBad},
      {"a\xE2\x82", std::string("a") + kBad + kBad},  // cut at the end
      {"\xE2\x82"
       "a",
       std::string(kBad) + kBad + "a"},
      {"\xFF\xFE", std::string(kBad) + kBad},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.out) << testing::PrintToString(c.in);
  }
}

}  // namespace
}  // namespace isp
