// The updater as an operator's script meets it: images made and packed with
// the packaging tool, then listed by the updater program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "e2e_support.h"
#include "package/image_class.h"
#include "package/package_settings.h"

namespace isp::e2e {
namespace {

const std::string kPack = ISP_PACK_BINARY;
const std::string kIsp = ISP_BINARY;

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

TEST_F(UpdaterList, ToolWithoutProgramsIsUnusable) {
  const CommandResult listed = RunCommand(kIsp + " --list", dir_);
  EXPECT_EQ(listed.exitCode, 1);
}

}  // namespace
}  // namespace isp::e2e
