/*
 * Converts text between UTF-8 and UTF-16 in both directions, checks what malformed input turns
 * into, and builds an argument list from a wide argv.
 */
#include "win32/wide_text.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(WideTextTest, ConvertsBothWays) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"COM5", L"COM5"},
      {"Aktualizacja-\xC5\xBC\xC3\xB3\xC5\x82w", L"Aktualizacja-\u017C\u00F3\u0142w"},
      {"\xF0\x9F\x94\x8C plug", L"\U0001F50C plug"},  // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8) << c.utf8;
  }
}

TEST(WideTextTest, BrokenTextBecomesReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
  // would join \xFF.
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFDb");
  const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  EXPECT_EQ(Utf8FromWide(lone),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(WideTextTest, ArgumentsLeaveOutTheProgramName) {
  const wchar_t* argv[] = {L"C:\\Aktualizacja-\u017C\u00F3\u0142w\\upd.exe", L"--console",
                           L"--settings", L"\u017C\u00F3\u0142w.ini"};
  EXPECT_EQ(Utf8Arguments(4, argv),
            (std::vector<std::string>{"--console", "--settings", "\xC5\xBC\xC3\xB3\xC5\x82w.ini"}));
}

}  // namespace
}  // namespace isp
