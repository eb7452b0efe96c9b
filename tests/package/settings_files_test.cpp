/*
 * Checks how settings files become PackageSettings: which forms each key accepts, how bad lines
 * are reported, and how two files combine. The tests write small files into a temporary directory
 * and load them through LoadPackageSettings, which takes the executable's path, a named file and
 * the known sections. Values start from the built-in defaults, then come from the file beside the
 * executable, then from the named file. Errors arrive as SettingsError, whose text is checked as
 * closely as the values.
 */
#include "package/settings_files.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "testkit/package_fixture.h"

namespace isp {
namespace {

const std::array kSections = {PackageSettingsSection()};

PackageSettings Read(const std::string& file) {
  return LoadPackageSettings("", file, kSections);
}

// Each documented form of every key, read into its setting.
TEST(PackageSettingsFile, ReadsEveryDocumentedForm) {
  struct Case {
    std::string line;
    std::function<bool(const PackageSettings&)> read;
  };
  // Leading zeros do not mean octal: 010 is 10, and 08 is valid. Hex takes either case in prefix
  // and digits, and key names ignore case. The marker is seven characters to which CR LF is added,
  // making nine bytes. Its '#' and ';' belong to the value and start no comment.
  const std::vector<Case> cases = {
      {"key_seed = 10", [](const PackageSettings& s) { return s.keySeed == 10; }},
      {"key_seed = 010", [](const PackageSettings& s) { return s.keySeed == 10; }},
      {"key_seed = 08", [](const PackageSettings& s) { return s.keySeed == 8; }},
      {"key_seed = 0", [](const PackageSettings& s) { return s.keySeed == 0; }},
      {"key_seed = 4294967295", [](const PackageSettings& s) { return s.keySeed == 0xFFFFFFFF; }},
      {"key_seed = 0x1f", [](const PackageSettings& s) { return s.keySeed == 0x1F; }},
      {"key_seed = 0X00000A0b", [](const PackageSettings& s) { return s.keySeed == 0xA0B; }},
      {"KEY_SEED=0xFFFFFFFF", [](const PackageSettings& s) { return s.keySeed == 0xFFFFFFFF; }},
      {"length_mask = 0x0BADF00D",
       [](const PackageSettings& s) { return s.lengthMask == 0x0BADF00D; }},
      {"sum_seed = 123456789", [](const PackageSettings& s) { return s.sumSeed == 123456789; }},
      {"hash_seed = 0x1", [](const PackageSettings& s) { return s.hashSeed == 1; }},
      {"tail_seed_a = 255", [](const PackageSettings& s) { return s.tailSeedA == 255; }},
      {"tail_seed_a = 007", [](const PackageSettings& s) { return s.tailSeedA == 7; }},
      {"tail_seed_b = 0xfF", [](const PackageSettings& s) { return s.tailSeedB == 0xFF; }},
      {"marker = AB CD#;",
       [](const PackageSettings& s) { return s.markerContent == "AB CD#;\r\n"; }},
      {"marker_path = /tmp/a b.cfg",
       [](const PackageSettings& s) { return s.markerPath == "/tmp/a b.cfg"; }},
  };
  const PackageSettings defaults;
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The default must not already satisfy the check, or a key that was silently ignored would
    // pass.
    ASSERT_FALSE(c.read(defaults));
    // The capital in the section name, the comment line, the indent and the trailing blanks must
    // all be tolerated.
    const std::string file = dir.WriteText("s.ini", "; secrets\n[Package]\n  " + c.line + "  \n");
    EXPECT_TRUE(c.read(Read(file)));
  }
}

// Each bad form is refused with the file, the line and the key, and the
// message never shows the value.
TEST(PackageSettingsFile, RefusesEveryOtherFormNamingFileLineAndKey) {
  struct Case {
    std::string text;
    std::string where;  // after "file:": the line and the key
    std::string what;
  };
  const std::vector<Case> cases = {
      {"[package]\nkey_seed = 12x\n", "2: key_seed: ", "not a number"},
      {"[package]\n\nkey_seed = -5\n", "3: key_seed: ", "not a number"},
      {"[package]\nkey_seed = +5\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 0x\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 0x1G\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 0b101\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 1 2\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 12 ; the old seed\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed =\n", "2: key_seed: ", "not a number"},
      {"[package]\nkey_seed = 4294967296\n", "2: key_seed: ", "out of range"},
      {"[package]\nhash_seed = 0x100000000\n", "2: hash_seed: ", "out of range"},
      {"[package]\nsum_seed = 99999999999999999999999\n", "2: sum_seed: ", "out of range"},
      {"[package]\ntail_seed_a = 256\n", "2: tail_seed_a: ", "out of range"},
      {"[package]\ntail_seed_b = 0x1FF\n", "2: tail_seed_b: ", "out of range"},
      {"[package]\nmarker = ABCDEF\n", "2: marker: ", "seven printable"},
      {"[package]\nmarker = ABCDEFGH\n", "2: marker: ", "seven printable"},
      {"[package]\nmarker = ABC\tEFG\n", "2: marker: ", "seven printable"},
      {"[package]\nmarker_path =\n", "2: marker_path: ", "needs a value"},
      {"[package]\nkey_sed = 5\n", "2: key_sed: ", "no such key in [package]"},
      {"[package]\nkey_seed = 5\nKey_Seed = 6\n", "3: Key_Seed: ", "given twice"},
      {"key_seed = 5\n[package]\n", "1: key_seed: ", "before any [section]"},
      {"[package]\n[pakage]\nkey_seed = 5\n", "2: [pakage]: ", "no such section"},
      {"[package]\nkey_seed 5\n", "2: ", "neither a [section] line nor a key = value line"},
      {"[package]\n[]\n", "2: ", "neither a [section] line nor a key = value line"},
      {"[package\nkey_seed = 5\n", "1: ", "neither a [section] line nor a key = value line"},
  };
  test::TempDir dir;
  const std::string file = dir.Path("bad.ini").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir.WriteText("bad.ini", c.text);
    try {
      Read(file);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      const std::string message = e.what();
      // rfind with position 0 matches only at the start, so the message must open with file, line
      // and key.
      EXPECT_EQ(message.rfind(file + ":" + c.where, 0), 0u) << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      // Pieces are enough to catch a leak: "ABCDEF" also covers ABCDEFGH, and "999999" the
      // 23-digit number.
      for (const char* value : {"12x", "ABCDEF", "4294967296", "0x1G", "0x1FF", "999999"}) {
        EXPECT_EQ(message.find(value), std::string::npos) << message;
      }
    }
  }
}

TEST(PackageSettingsFile, RefusesAFileThatIsNotThere) {
  test::TempDir dir;
  const std::string missing = dir.Path("missing.ini").string();
  const std::string directory = dir.Path("").string();
  EXPECT_THROW(Read(missing), SettingsError);
  EXPECT_THROW(Read(directory), SettingsError);
  // The catch block checks nothing if no exception comes; the EXPECT_THROW on the directory above
  // covers that case.
  try {
    Read(directory);
  } catch (const SettingsError& e) {
    EXPECT_EQ(std::string(e.what()), directory + ": is a directory, not a settings file");
  }
}

TEST(PackageSettingsFile, TheNamedFileOverridesTheOneBesideTheExecutable) {
  test::TempDir dir;
  // No executable is written here; its path only tells in which directory to look.
  const std::string exe = dir.Path("isp").string();
  EXPECT_EQ(LoadPackageSettings(exe, "", kSections).keySeed, PackageSettings{}.keySeed);

  dir.WriteText(kSettingsFileName, "[package]\nkey_seed = 5\nsum_seed = 6\n");
  const std::string named = dir.WriteText("named.ini", "[package]\nsum_seed = 7\n");
  const PackageSettings besideOnly = LoadPackageSettings(exe, "", kSections);
  EXPECT_EQ(besideOnly.keySeed, 5u);
  EXPECT_EQ(besideOnly.sumSeed, 6u);
  // Files merge key by key: sum_seed becomes 7 from the named file, while key_seed, which that
  // file lacks, stays 5.
  const PackageSettings both = LoadPackageSettings(exe, named, kSections);
  EXPECT_EQ(both.keySeed, 5u);
  EXPECT_EQ(both.sumSeed, 7u);
  // A named file must exist, even with a good one beside the executable. The file beside it may be
  // absent, as the first load shows.
  EXPECT_THROW(LoadPackageSettings(exe, dir.Path("missing.ini").string(), kSections),
               SettingsError);
}

// A bad file beside the executable is never passed over for the built-in
// secrets, not even when a good file is named.
TEST(PackageSettingsFile, ABadFileBesideTheExecutableIsRefused) {
  test::TempDir dir;
  const std::string exe = dir.Path("isp").string();
  const std::string named = dir.WriteText("named.ini", "[package]\nkey_seed = 7\n");
  dir.WriteText(kSettingsFileName, "[package]\nkey_seed = 010x\n");
  EXPECT_THROW(LoadPackageSettings(exe, named, kSections), SettingsError);
  // The file has to go first, since a directory cannot be created under a name already taken. A
  // directory of that name is an error too and does not count as an absent file.
  std::filesystem::remove(dir.Path(kSettingsFileName));
  std::filesystem::create_directory(dir.Path(kSettingsFileName));
  EXPECT_THROW(LoadPackageSettings(exe, named, kSections), SettingsError);
}

}  // namespace
}  // namespace isp
