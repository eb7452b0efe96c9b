/*
 * Tests the program header in both directions: BuildHeader lays out valid bytes and refuses bad
 * fields, and ParseHeader turns bytes into a description and a language. Many tests build a valid
 * header, alter a byte or two and parse the result, so they depend on the fixed offsets of each
 * kind. The rest cover the language names, which also serve when the header gives no usable
 * language byte, and the version text made from a description.
 */
#include "package/program_header.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace isp {
namespace {

ShortStr AsHeader(const std::vector<std::uint8_t>& bytes) {
  return ShortStr::FromBytes(bytes.data(), bytes.size());
}

struct Parsed {
  ProgramDescription description;
  // 0 is a real language code, so a parser that forgets to report kNoLanguage is caught.
  std::uint8_t language = 0;
};

Parsed Parse(const std::vector<std::uint8_t>& bytes) {
  Parsed p;
  ParseHeader(AsHeader(bytes), p.description, p.language);
  return p;
}

const ProgramDescription kUnknown{0, DescKind::kUnknown, "unknown"};

struct ValidCase {
  const char* name;
  HeaderFields fields;
  ProgramDescription expected;
  std::uint8_t language;
};

TEST(ParseHeader, ReadsEveryKind) {
  // Four characters of version, a blank, ten of date, a blank and 32 of text make 48. The parser
  // keeps the padding blanks.
  const std::string text48 = "1.23 2025-07-14 MAIN BOARD                      ";
  const ValidCase cases[] = {
      {"kind 1", {1, 0, "1.05", "", "", kNoLanguage}, {0, DescKind::kHeaderText, "1.05"}, 255},
      {"kind 2 with a date no calendar has",
       {2, 0, "2.10", "2024-13-45", "", kNoLanguage},
       {0, DescKind::kHeaderText, "2.10 2024-13-45"},
       255},
      {"kind 3",
       {3, 58, "1.23", "2025-07-14", "MAIN BOARD", kNoLanguage},
       {58, DescKind::kHeaderText, text48},
       255},
      {"kind 3, language from the text",
       {3, 7, "1.23", "2025-07-14", "keypad english", kNoLanguage},
       {7, DescKind::kHeaderText, "1.23 2025-07-14 keypad english                  "},
       1},
      {"kind 4, language byte wins over the text",
       {4, 200, "1.23", "2025-07-14", "ENGLISH", 7},
       {200, DescKind::kHeaderText, "1.23 2025-07-14 ENGLISH                         "},
       7},
      {"kind 4, language 255 lets the text decide",
       {4, 3, "1.23", "2025-07-14", "GERMAN", 255},
       {3, DescKind::kHeaderText, "1.23 2025-07-14 GERMAN                          "},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = Parse(BuildHeader(c.fields));
    EXPECT_EQ(p.description, c.expected);
    EXPECT_EQ(p.language, c.language);
  }
}

struct Mutation {
  const char* name;
  int kind;
  std::size_t offset;
  std::uint8_t value;
  bool staysValid;
};

// Kind 1 has its version at 1 to 4 and its check at 5; kind 2 adds a blank and the date, with the
// check at 16. Kinds 3 and 4 have the device at 1, version at 2, date at 7 and text at 18 to 49.
// The check is then at 50, or at 51 in kind 4, where 50 holds the language. Text bytes are not
// summed, but those below 0x20 are refused.
TEST(ParseHeader, ChecksEveryFixedByteButNotTheText) {
  const Mutation cases[] = {
      {"kind byte 0", 3, 0, 0, false},
      {"kind byte 5", 3, 0, 5, false},
      {"kind 1 check byte", 1, 5, 0, false},
      {"kind 1 version point", 1, 2, ',', false},
      {"kind 1 version digit", 1, 3, 'a', false},
      {"kind 2 blank before date", 2, 5, '_', false},
      {"kind 2 year digit", 2, 8, 'x', false},
      {"kind 2 date dash", 2, 13, '/', false},
      {"kind 2 check byte", 2, 16, 0, false},
      {"kind 3 blank before text", 3, 17, 'x', false},
      {"kind 3 text byte 0x1F", 3, 30, 0x1F, false},
      {"kind 3 day digit", 3, 16, ':', false},
      {"kind 4 language byte, covered by the check", 4, 50, 9, false},
      {"kind 4 check byte", 4, 51, 0, false},
      {"kind 3 text byte 0x7F", 3, 30, 0x7F, true},
      {"kind 3 text byte 0xFF", 3, 49, 0xFF, true},
      {"kind 3 other text letter", 3, 20, 'Q', true},
      {"kind 1 byte after the check", 1, 6, 0x00, true},
      {"kind 3 byte after the check", 3, 63, 0x00, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderFields fields;
    fields.kind = c.kind;
    // BuildHeader throws if a kind is given fields it has no room for, so kinds 1 and 2 get no
    // device or text and only kind 4 a language.
    fields.deviceType = c.kind >= 3 ? 12 : 0;
    fields.text = c.kind >= 3 ? "TEXT OF THE HEADER" : "";
    fields.language = c.kind == 4 ? 2 : kNoLanguage;
    auto bytes = BuildHeader(fields);
    // Guards the table: a mutation equal to the byte already there would test nothing.
    ASSERT_NE(bytes[c.offset], c.value);
    bytes[c.offset] = c.value;
    const Parsed p = Parse(bytes);
    if (c.staysValid) {
      EXPECT_EQ(p.description.kind, DescKind::kHeaderText);
    } else {
      EXPECT_EQ(p.description, kUnknown);
      EXPECT_EQ(p.language, kNoLanguage);
    }
  }
}

// A kind 4 header whose language byte is any value, with its check byte
// made right for it.
std::vector<std::uint8_t> KindFourWithLanguageByte(const std::string& text, std::uint8_t byte) {
  // Built with language 0, which adds nothing to the check, because BuildHeader refuses values
  // such as 21.
  auto bytes = BuildHeader({4, 12, "1.00", "2026-01-01", text, 0});
  bytes[50] = byte;
  // The sum is kept modulo 256, so the cast must wrap: a check of 200 and a byte of 100 give 300 -
  // 256 = 44.
  bytes[51] = static_cast<std::uint8_t>(bytes[51] + byte);  // the check covers byte 50
  return bytes;
}

TEST(ParseHeader, LanguageByteOutsideTheTableCountsAsUnknown) {
  const struct {
    const char* text;
    std::uint8_t byte;
    std::uint8_t expected;
  } cases[] = {
      {"GERMAN", 0, 0},   {"GERMAN", 20, 20}, {"GERMAN", 21, 4},    {"GERMAN", 128, 4},
      {"GERMAN", 254, 4}, {"GERMAN", 255, 4}, {"NO NAME", 21, 255}, {"NO NAME", 254, 255},
  };
  // Codes 0 and 20 are the ends of the valid range and are taken as they are. From 21 up the text
  // decides, so GERMAN gives 4, and a text without a language name gives 255.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + ", byte " + std::to_string(c.byte));
    const Parsed p = Parse(KindFourWithLanguageByte(c.text, c.byte));
    EXPECT_EQ(p.description.kind, DescKind::kHeaderText);
    EXPECT_EQ(p.language, c.expected);
  }
}

TEST(ParseHeader, CheckByteOneTooHighIsInvalid) {
  auto bytes = BuildHeader({3, 58, "1.00", "2026-01-01", "X", kNoLanguage});
  // Byte 50 is the check of a kind 3 header; the test is for equality, so being off by one is
  // enough to refuse it.
  ++bytes[50];
  EXPECT_EQ(Parse(bytes).description, kUnknown);
}

TEST(ParseHeader, ShortOrEmptyHeaderGivesUnknown) {
  auto bytes = BuildHeader({3, 58, "1.00", "2026-01-01", "X", kNoLanguage});
  bytes.resize(50);  // cut before the check byte
  EXPECT_EQ(Parse(bytes).description, kUnknown);
  // With no bytes at all there is not even a kind to read.
  EXPECT_EQ(Parse({}).description, kUnknown);
}

TEST(ParseHeader, OverwritesPreviousResults) {
  ProgramDescription description{9, DescKind::kHeaderText, "old"};
  std::uint8_t language = 4;
  ParseHeader(ShortStr(std::string(64, '\0')), description, language);
  EXPECT_EQ(description, kUnknown);
  EXPECT_EQ(language, kNoLanguage);
}

TEST(LangFromText, TableOrderDecides) {
  const struct {
    const char* text;
    std::uint8_t expected;
  } cases[] = {
      {"firmware english", 1}, {"ENGLISH and POLISH", 0}, {"SLOVENIAN", 19},
      {"slovak", 5},           {"for IRELAND", 10},       {"SWEDISH", 20},
      {"xxPORTUGUESExx", 17},  {"no language here", 77},  {"", 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A value that is no language code, to show that LangFromText leaves its output alone when it
    // finds no name. Callers must therefore set a default first.
    std::uint8_t language = 77;
    LangFromText(c.text, language);
    // Names are found inside longer words and in any letter case. With two names in the text the
    // order of the table wins, not that of the text: ENGLISH and POLISH gives 0, the code of
    // POLISH.
    EXPECT_EQ(language, c.expected);
  }
}

TEST(Language, NamesAndCodesRoundTrip) {
  for (int code = 0; code <= 20; ++code) {
    const std::string name = LanguageName(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(LanguageCode(name), code);
  }
  EXPECT_EQ(LanguageName(21), "");
  EXPECT_EQ(LanguageName(255), "");
  EXPECT_EQ(LanguageCode("slovenian"), 19);
  EXPECT_EQ(LanguageCode("KLINGON"), kNoLanguage);
  // LanguageCode wants the whole name, so a shortened one is refused, but letter case does not
  // matter.
  EXPECT_EQ(LanguageCode("SLOVENIA"), kNoLanguage);
}

TEST(VersionText, FollowsTheDescriptionKind) {
  const struct {
    ProgramDescription description;
    const char* expected;
  } cases[] = {
      {{0, DescKind::kVersionOnly, "1.05 12MHz"}, " v1.05"},
      {{5, DescKind::kHeaderText, "1.00 2026-01-01 TEXT  "}, " v1.00 2026-01-01 TEXT  "},
      {{0, DescKind::kUnknown, "unknown"}, "???"},
      {{0, DescKind::kPrototype, "prototype"}, "???"},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionText(c.description), c.expected);
}

TEST(ProgramDescription, ShortStringForm) {
  const ProgramDescription d{58, DescKind::kHeaderText, "1.00"};
  // The kind is stored as its number, here 3 for kHeaderText, so renumbering DescKind would change
  // this form.
  EXPECT_EQ(d.AsShortStr(), (ShortStr{58, 3, '1', '.', '0', '0'}));
}

TEST(BuildHeader, LaysOutKindFour) {
  const auto bytes = BuildHeader({4, 0x42, "9.87", "2030-12-31", "abc", 6});
  ASSERT_EQ(bytes.size(), kHeaderSize);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[1], 0x42);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 18), "9.87 2030-12-31 ");
  EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 50), "abc" + std::string(29, ' '));
  EXPECT_EQ(bytes[50], 6);
  // Starts from the language byte at 50, then adds device, version, date and blanks at 1 to 17.
  // The kind byte and the text stay out of the sum.
  unsigned sum = 6;
  for (int i = 1; i <= 17; ++i) sum += bytes[i];
  EXPECT_EQ(bytes[51], sum % 256);
  for (std::size_t i = 52; i < kHeaderSize; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
}

TEST(BuildHeader, UnusedBytesOfShortKindsAreErased) {
  const auto bytes = BuildHeader({1, 0, "3.21", "", "", kNoLanguage});
  // Kind 1 has no device byte, so the version starts at byte 1: 51 + 46 + 50 + 49 = 196.
  EXPECT_EQ(bytes[5], ('3' + '.' + '2' + '1') % 256);
  for (std::size_t i = 6; i < kHeaderSize; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
}

TEST(BuildHeader, RefusesFieldsThatDoNotFit) {
  const HeaderFields cases[] = {
      {0, 0, "1.00", "2026-01-01", "", kNoLanguage},
      {5, 0, "1.00", "2026-01-01", "", kNoLanguage},
      {3, 1, "1.0", "2026-01-01", "", kNoLanguage},
      {3, 1, "1a00", "2026-01-01", "", kNoLanguage},
      {3, 1, "1.00", "2026/01/01", "", kNoLanguage},
      {3, 1, "1.00", "2026-01-01", std::string(33, 'x'), kNoLanguage},
      {3, 1, "1.00", "2026-01-01", "tab\there", kNoLanguage},
      {3, 1, "1.00", "2026-01-01", "", 3},
      {4, 1, "1.00", "2026-01-01", "", 21},
      {1, 5, "1.00", "", "", kNoLanguage},
      {2, 0, "1.00", "2026-01-01", "text", kNoLanguage},
  };
  // Each case breaks one rule, such as 33 characters of text where 32 fit, a tab in the text, or
  // language 21. Dates are checked for form only, so a thirteenth month would pass.
  for (const auto& fields : cases) {
    EXPECT_THROW(BuildHeader(fields), std::invalid_argument)
        << "kind " << fields.kind << " text '" << fields.text << "'";
  }
}

}  // namespace
}  // namespace isp
