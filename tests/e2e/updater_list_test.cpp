// The updater as an operator's script meets it: images made and packed with
// the packaging tool, then listed by the updater program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "package/package_settings.h"

namespace isp::e2e {
namespace {

// Device types with a plain display name, one per class, so that no device
// choice is asked.
constexpr std::uint8_t kTypeOfClass[kImageClassCount] = {1,  7,  9,  22, 23, 2,  51,
                                                         53, 12, 25, 26, 27, 28, 29};

class UpdaterList : public ::testing::Test {
 protected:
  // Packs one image of every class, program i + 1 of class i.
  std::string BuildUpdaterOfEveryClass() {
    std::string images;
    for (const auto& info : AllImageClasses()) {
      const int index = static_cast<int>(info.id);
      const std::string image = dir_.File(std::string(info.name) + ".img");
      const std::string make = kPack + " image --class " + std::string(info.name) + " --type " +
                               std::to_string(kTypeOfClass[index]) + " --version 1.0" +
                               std::to_string(index % 10) + " --text e2e --seed " +
                               std::to_string(index + 1) + " -o " + image;
      EXPECT_EQ(RunCommand(make, dir_).exitCode, 0) << make;
      images += " " + image;
    }
    const std::string updater = dir_.File("isp-updater");
    EXPECT_EQ(
        RunCommand(kPack + " build --tool " + kIsp + " -o " + updater + images, dir_).exitCode, 0);
    return updater;
  }

  ScratchDir dir_;
};

TEST_F(UpdaterList, ListsOneEntryPerProgramOfEveryClass) {
  const std::string updater = BuildUpdaterOfEveryClass();
  const CommandResult listed = RunCommand(updater + " --list", dir_);
  ASSERT_EQ(listed.exitCode, 0);
  const auto lines = Lines(listed.out);
  ASSERT_EQ(lines.size(), 14u) << listed.out;
  for (int i = 0; i < 14; ++i) {
    const std::string number = (i + 1 < 10 ? " " : "") + std::to_string(i + 1) + ": ";
    EXPECT_EQ(lines[i].substr(0, 4), number) << lines[i];
    EXPECT_NE(lines[i].find(" v1.0" + std::to_string(i % 10) + " "), std::string::npos) << lines[i];
  }
}

// Damage to program 1's record: a flipped bit of its check word, or a trailer
// that unmasks to a length no class has.
TEST_F(UpdaterList, DamagedProgramOneReadsAsFileReadError) {
  const std::string updater = BuildUpdaterOfEveryClass();
  const std::vector<char> intact = ReadAll(updater);
  ASSERT_GT(intact.size(), 8u);
  const std::size_t checkWord = intact.size() - 8;
  const std::uint32_t mask = PackageSettings{}.lengthMask;

  struct Damage {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
  };
  const Damage damages[] = {
      {"check word bit", [&](std::vector<char>& b) { b[checkWord + 2] ^= 0x10; }},
      {"trailer 32771",
       [&](std::vector<char>& b) {
         const std::uint32_t trailer = 32771u ^ mask;
         for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>(trailer >> (8 * i));
       }},
  };
  for (const auto& damage : damages) {
    std::vector<char> bytes = intact;
    damage.apply(bytes);
    const std::string damaged = dir_.File("damaged");
    WriteAll(damaged, bytes);
    std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);
    const CommandResult listed = RunCommand(damaged + " --list", dir_);
    EXPECT_EQ(listed.exitCode, 1) << damage.what;
    EXPECT_EQ(listed.out, "File read error\n") << damage.what;
  }
}

// Programs after the first that cannot be read: the list says so instead of
// ending early as though the package ended there.
TEST_F(UpdaterList, DamageAfterProgramOneIsReported) {
  const std::string updater = BuildUpdaterOfEveryClass();
  std::vector<char> bytes = ReadAll(updater);
  // Program 1 (the first image given, class A32) lies at the end: its
  // trailer, its record, then record 2's trailer.
  const std::uint32_t mask = PackageSettings{}.lengthMask;
  const std::size_t record2Trailer =
      bytes.size() - 4 - ClassInfo(ImageClass::kA32).recordLength - 4;
  const std::uint32_t trailer = 77777u ^ mask;
  for (int i = 0; i < 4; ++i) bytes[record2Trailer + i] = static_cast<char>(trailer >> (8 * i));
  const std::string damaged = dir_.File("damaged");
  WriteAll(damaged, bytes);
  std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);

  const std::string errors = dir_.File("errors.txt");
  const CommandResult listed = RunCommand("{ " + damaged + " --list 2>" + errors + "; }", dir_);
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_EQ(Lines(listed.out).size(), 1u) << listed.out;
  EXPECT_NE(ReadText(errors).find("damaged from record 2 on"), std::string::npos)
      << ReadText(errors);
}

// The folder's name is no valid UTF-8: the updater still reads itself and
// the isp.ini beside it, whose secrets are the only ones its package opens with.
TEST_F(UpdaterList, FolderNamedWithByteFF) {
  const std::string secrets = dir_.File("secrets.ini");
  std::ofstream(secrets) << "[package]\nkey_seed = 0x13572468\n";
  const std::string image = dir_.File("one.img");
  ASSERT_EQ(
      RunCommand(kPack + " image --class C8 --type 12 --version 1.07 --text e2e -o " + image, dir_)
          .exitCode,
      0);
  const std::string folder = dir_.File("updater-\xff");
  std::filesystem::create_directory(folder);
  const std::string updater = folder + "/isp-updater";
  ASSERT_EQ(RunCommand(kPack + " build --settings " + secrets + " --tool " + kIsp + " -o '" +
                           updater + "' " + image,
                       dir_)
                .exitCode,
            0);

  EXPECT_EQ(RunCommand("'" + updater + "' --list", dir_).exitCode, 1) << "read without isp.ini";
  std::filesystem::copy_file(secrets, folder + "/isp.ini");
  const CommandResult listed = RunCommand("'" + updater + "' --list", dir_);
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.out.find(" 1: "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("v1.07"), std::string::npos) << listed.out;
}

TEST_F(UpdaterList, ToolWithoutProgramsIsUnusable) {
  const CommandResult listed = RunCommand(kIsp + " --list", dir_);
  EXPECT_EQ(listed.exitCode, 1);
}

}  // namespace
}  // namespace isp::e2e
