/*
 * Runs the list command on package files built in a temporary directory and checks its exit code
 * and both output streams. WritePackage enciphers images with the given settings, appends them to
 * a dummy executable and remembers that path in exe, which Run then passes to the command. A test
 * therefore has to write a file before it calls Run. Each Run empties the streams first, so the
 * checks see one command's output.
 */
#include "shell/list_command.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "package/settings_files.h"
#include "testkit/package_fixture.h"

namespace isp {
namespace {

using test::Bytes;

class ListCommandTest : public ::testing::Test {
 protected:
  // The settings encipher both the records and the package, so a package written with other than
  // default settings can be read only with those same settings.
  std::string WritePackage(const std::vector<HeaderFields>& headers, const PackageSettings& s) {
    std::vector<Bytes> records;
    for (const auto& h : headers) {
      records.push_back(test::EncipherRecord(test::MakeImage(ImageClass::kC28, h), s));
    }
    return exe = dir.Write("isp", test::AppendPackage(Bytes(100, 1), records, s));
  }
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunListCommand(exe, ParseCommandLine(args), resources,
                          std::array{PackageSettingsSection()}, out, err);
  }

  test::TempDir dir;
  MemoryResourceStore resources;
  std::string exe;
  std::ostringstream out;
  std::ostringstream err;
};

const HeaderFields kKeypad{3, 58, "1.10", "2026-05-06", "PL", kNoLanguage};
const HeaderFields kPanel{3, 2, "2.00", "2026-05-06", "", kNoLanguage};
const HeaderFields kNoDevice{1, 0, "1.00", "", "", kNoLanguage};

TEST_F(ListCommandTest, PrintsOneLinePerProgram) {
  WritePackage({kKeypad, kPanel}, PackageSettings{});
  EXPECT_EQ(Run({"--list"}), 0);
  EXPECT_EQ(out.str(),
            " 1: LCD keypad M01 v1.10 2026-05-06 PL (W78E365)\n"
            " 2: panel M02 v2.00 2026-05-06\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(ListCommandTest, UnusableFirstProgramPrintsItsLabelAndFails) {
  exe = dir.Write("isp", Bytes(100, 1));
  EXPECT_EQ(Run({"--list"}), 1);
  EXPECT_EQ(out.str(), "File read error\n");

  // Program 1 needs a device choice, which nobody answers.
  WritePackage({kNoDevice, kPanel}, PackageSettings{});
  // The second program would be listable, but the listing ends at the first: exit code 1 and a
  // line with an empty label.
  EXPECT_EQ(Run({"--list"}), 1);
  EXPECT_EQ(out.str(), "\n");

  // A header naming a code outside the catalogue.
  WritePackage({{3, 38, "1.00", "2026-01-01", "", kNoLanguage}}, PackageSettings{});
  EXPECT_EQ(Run({"--list"}), 1);
  EXPECT_EQ(out.str(), "???\n v1.00 2026-01-01\n");
}

TEST_F(ListCommandTest, SettingsFileSuppliesTheSecrets) {
  PackageSettings own;
  own.lengthMask = 0x01020304;
  own.keySeed = 0x0BADF00D;
  own.sumSeed = 0x13579BDF;
  // Enciphered with the test's own settings, so the built-in ones cannot open it.
  WritePackage({kPanel}, own);
  const std::string ini =
      "[package]\nlength_mask = 0x01020304\nkey_seed = 0x0BADF00D\nsum_seed = 0x13579BDF\n";
  const std::string settingsFile = dir.WriteText("elsewhere.ini", ini);

  // Wrong settings give the same message as a file without any package.
  EXPECT_EQ(Run({"--list"}), 1);
  EXPECT_EQ(out.str(), "File read error\n");
  EXPECT_EQ(Run({"--list", "--settings", settingsFile}), 0);
  EXPECT_EQ(out.str(), " 1: panel M02 v2.00 2026-05-06\n");
  EXPECT_EQ(out.str().find("0BADF00D"), std::string::npos);

  // The same settings beside the executable.
  dir.WriteText(kSettingsFileName, ini);
  // No --settings here: the file is found by its name in the executable's directory.
  EXPECT_EQ(Run({"--list"}), 0);
}

TEST_F(ListCommandTest, BadCommandLines) {
  // The package is a good one, so each error below comes from the arguments alone.
  WritePackage({kPanel}, PackageSettings{});
  // An option without its value, a settings file that does not exist, a stray word, an option
  // given twice, --console beside --list, and an unknown option.
  const std::vector<std::string> cases[] = {
      {"--list", "--settings"}, {"--list", "--settings", (dir.Path("missing.ini")).string()},
      {"--list", "extra"},      {"--list", "--settings", "a", "--settings", "b"},
      {"--list", "--console"},  {"--list", "--bogus"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), kUsageError) << args.back();
    EXPECT_NE(err.str(), "");
    // Errors go to the error stream only; the listing stays empty.
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace isp
