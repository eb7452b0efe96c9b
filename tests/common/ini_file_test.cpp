/*
 * Drives the settings reader from text in memory: ReadNumber turns one value into a number or an
 * error, Parse takes in a file's entries, Check compares them with the known sections and keys,
 * and Overlay puts one file's values over another's. Several tests compare message text, so a
 * changed wording or line count fails here.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <array>

namespace isp {
namespace {

TEST(ReadNumber, DocumentedFormsOnly) {
  struct Case {
    const char* text;
    std::uint64_t max;
    std::optional<std::uint64_t> value;  // nothing: refused
    // A refused row that names no error expects kMalformed.
    NumberError error = NumberError::kMalformed;
  };
  // Form is judged before range: the long run of nines ending in x is malformed, although its
  // digits alone would overflow 64 bits. The limit itself is allowed, so with a max of 255 the
  // text 255 passes and 256 is out of range.
  const Case cases[] = {
      {"0", 255, 0},
      {"010", 255, 10},  // leading zeros stay decimal
      {"09", 255, 9},
      {"255", 255, 255},
      {"0xff", 255, 255},
      {"0XFF", 255, 255},
      {"0x0000FF", 255, 255},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"0xFFFFFFFFFFFFFFFF", UINT64_MAX, UINT64_MAX},
      {"256", 255, std::nullopt, NumberError::kOutOfRange},
      {"0x100", 255, std::nullopt, NumberError::kOutOfRange},
      {"9", 4, std::nullopt, NumberError::kOutOfRange},
      {"18446744073709551616", UINT64_MAX, std::nullopt, NumberError::kOutOfRange},
      {"0x10000000000000000", UINT64_MAX, std::nullopt, NumberError::kOutOfRange},
      {"99999999999999999999999x", UINT64_MAX, std::nullopt, NumberError::kMalformed},
      {"", 255, std::nullopt},
      {"0x", 255, std::nullopt},
      {"x10", 255, std::nullopt},
      {"-1", 255, std::nullopt},
      {"+1", 255, std::nullopt},
      {" 1", 255, std::nullopt},
      {"1f", 255, std::nullopt},
      {"0o17", 255, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberReading reading = ReadNumber(c.text, c.max);
    if (c.value) {
      EXPECT_FALSE(reading.error);
      EXPECT_EQ(reading.value, *c.value);
    } else {
      EXPECT_EQ(reading.error, c.error);
    }
  }
}

TEST(IniFile, NamesMatchWithoutCaseAndValuesKeepTheirText) {
  IniFile ini;
  // Starts with a UTF-8 byte order mark and mixes LF with CR LF; neither may end up in a name or
  // value. A semicolon opens a comment at the start of a line but stays part of the value in a;b.
  ini.Parse(
      "\xEF\xBB\xBF; comment\n# comment\n[Package]\nKey_Seed = 0x1234\nname=  two words \n"
      "[serial]\r\nextra=a;b\r\n");
  EXPECT_EQ(ini.GetNumber("package", "key_seed", 0xFFFF), 0x1234u);
  EXPECT_EQ(ini.Get("PACKAGE", "NAME"), "two words");
  EXPECT_EQ(ini.Get("serial", "extra"), "a;b");
  EXPECT_FALSE(ini.Get("package", "extra"));
  EXPECT_FALSE(ini.GetNumber("package", "absent", 1));
  // 0x1234 is a good number but exceeds this limit. An entry that is there but unusable throws,
  // while the absent one above gives nothing.
  EXPECT_THROW(ini.GetNumber("package", "key_seed", 0xFF), SettingsError);
  EXPECT_THROW(ini.GetNumber("package", "name", 0xFF), SettingsError);
}

// LF, CR LF and CR alone end a line alike: the same entries, the same line
// numbers, and no CR in a message.
TEST(IniFile, EveryLineEndEndsALine) {
  const SettingKey keys[] = {{"seed", WordNumber}};
  const std::array known = {SettingsSection{"package", keys}};
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    // The blank line counts too: comment 1, section 2, seed 3, blank 4, colour 5. Taking CR LF for
    // two line ends would give a higher number.
    const std::string text =
        "; secrets" + end + "[package]" + end + "seed = 7" + end + end + "colour = red" + end;
    IniFile ini;
    ini.Parse(text, "isp.ini");
    EXPECT_EQ(ini.Get("package", "seed"), "7");
    try {
      ini.Check(known);
      ADD_FAILURE();
    } catch (const SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), "isp.ini:5: colour: no such key in [package]");
    }
  }
}

TEST(IniFile, CheckKnowsEachSectionByItsOwnersKeys) {
  const SettingKey packageKeys[] = {{"seed", WordNumber}};
  const SettingKey serialKeys[] = {{"ports", AnyText}};
  const std::array known = {SettingsSection{"package", packageKeys},
                            SettingsSection{"serial", serialKeys}};
  IniFile ini;
  ini.Parse("[serial]\nports = a\n[PACKAGE]\nSEED = 3\n", "one.ini");
  EXPECT_NO_THROW(ini.Check(known));
  ini.Parse("[serial]\nseed = 3\n", "two.ini");
  EXPECT_THROW(ini.Check(known), SettingsError) << "a key of another section";
  ini.Parse("[package]\nseed = 0x\n[run]\n", "three.ini");
  try {
    ini.Check(known);
    ADD_FAILURE();
  } catch (const SettingsError& e) {
    EXPECT_STREQ(e.what(), "three.ini:3: [run]: no such section (known: package, serial)");
  }
}

TEST(IniFile, LaterFileReplacesValuesAndKeepsItsOwnPlaces) {
  IniFile first;
  first.Parse("[package]\nseed = 1\nmask = 2\n", "first.ini");
  IniFile later;
  later.Parse("[PACKAGE]\nSeed = bad\n", "later.ini");
  // The replacing entry brings its own file name, line and spelling along, so the error below
  // names later.ini and Seed; mask, absent from the later file, stays.
  first.Overlay(later);
  EXPECT_EQ(first.Get("package", "mask"), "2");
  try {
    first.GetNumber("package", "seed", 10);
    ADD_FAILURE();
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("later.ini:2: Seed: not a number", 0), 0u) << e.what();
  }
}

// A file that is no settings file (a huge key or line) gives a short
// message: the name is cut, and a line is refused once it passes the limit.
TEST(IniFile, LongNamesAndLinesGiveShortMessages) {
  const SettingKey keys[] = {{"seed", WordNumber}};
  const std::array known = {SettingsSection{"package", keys}};
  // Cut to 4000 bytes, the name leaves its line under the 4096-byte limit, so the message is about
  // the name and shows 64 letters of it. At full length the line itself is refused.
  const std::string hugeName(10'000'000, 'k');
  const struct {
    const char* what;
    std::string text;
    std::string message;  // the start of the message
  } cases[] = {
      {"a key", "[package]\n" + hugeName.substr(0, 4000) + " = 1\n",
       "big.ini:2: " + std::string(64, 'k') + "..."},
      {"a section", "[" + hugeName.substr(0, 4000) + "]\n", "big.ini:1: [" + std::string(64, 'k')},
      {"a key line", "[package]\n" + hugeName + " = 1\n", "big.ini:2: line longer than 4096 bytes"},
      {"a comment line", "[package]\n;" + hugeName + "\nseed = 1\n",
       "big.ini:2: line longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    try {
      IniFile ini;
      ini.Parse(c.text, "big.ini");
      ini.Check(known);
      ADD_FAILURE() << c.what;
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message.substr(0, 200);
      EXPECT_LT(message.size(), 200u) << c.what;
    }
  }
  IniFile longest;
  // The semicolon and 4095 letters make 4096 bytes, which is still accepted; the line end is not
  // counted.
  EXPECT_NO_THROW(longest.Parse("[package]\n;" + std::string(4095, 'c') + "\n", "ok.ini"));
}

}  // namespace
}  // namespace isp
