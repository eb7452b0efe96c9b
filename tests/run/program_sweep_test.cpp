// Programs that vary. For every image class, programs with generated texts,
// versions, dates and languages are written into a device that holds an older
// generated program of the same language (6), and a second run finds them the
// same (5); the flash is compared after each. Among them are descriptions
// whose byte sums lie on both sides of the wrap of the description's check
// (13 plus the sum, modulo 256), for the device's program and the file's.
//
// The seeds come from ISP_SWEEP_SEEDS (numbers separated by blanks), else
// the fixed set kCiSeeds; every failure names its seed, class and sum.
// scripts/sweep.sh runs a longer random sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "image_maker.h"
#include "support/description_sums.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr std::array<std::uint32_t, 2> kCiSeeds = {1, 2};
// Sums of the file's description: the last ones whose check does not wrap,
// the first ones whose check does, and the wrap of the sum itself.
constexpr std::array<std::uint8_t, 6> kFileSums = {241, 242, 243, 244, 255, 0};
constexpr std::size_t kLanguages = 21;
constexpr std::size_t kMaxBaseText = 16;

std::vector<std::uint32_t> Seeds() {
  const char* text = std::getenv("ISP_SWEEP_SEEDS");
  if (text == nullptr || *text == '\0') return {kCiSeeds.begin(), kCiSeeds.end()};
  std::vector<std::uint32_t> seeds;
  std::istringstream in(text);
  for (std::uint32_t seed = 0; in >> seed;) seeds.push_back(seed);
  return seeds;
}

// A device type whose class, in the simulator, is `imageClass` as the
// every-type test assigns them, and which no decision rule of its own singles
// out (the conflict rules of 14, 15, 44, 45, the question of 50, the random
// tail of 6 and 57, the module update of 40 and 42).
std::uint8_t TypeForClass(std::size_t classIndex) {
  constexpr std::array<std::uint8_t, 9> kSingledOut = {6, 14, 15, 40, 42, 44, 45, 50, 57};
  const std::size_t classes = AllImageClasses().size();
  for (const DeviceEntry& row : DeviceEntryTable()) {
    if (row.code % classes == classIndex &&
        std::find(kSingledOut.begin(), kSingledOut.end(), row.code) == kSingledOut.end()) {
      return row.code;
    }
  }
  ADD_FAILURE() << "no device type for class " << classIndex;
  return 1;
}

// Where a program's language shows: nowhere, in the language byte of a
// header of kind 4, or as a name inside its text.
enum class LanguageSource { kNone, kByte, kText };

std::string RandomText(std::mt19937& random, std::size_t length) {
  std::string text;
  std::uniform_int_distribution<int> printable(0x20, 0x7E);
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(printable(random));
  return text;
}

std::string Digits(std::mt19937& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// Header fields of a generated program of `language` (kNoLanguage: none);
// an older program has a version from 0.00 to 4.99, a newer one from 5.00.
HeaderFields RandomFields(std::mt19937& random, std::uint8_t type, bool older,
                          std::uint8_t language) {
  HeaderFields fields;
  fields.deviceType = type;
  const auto major = static_cast<char>('0' + (older ? 0 : 5) + random() % 5);
  fields.version = std::string(1, major) + "." + Digits(random, 2);
  const auto two = [&random](int from, int span) {
    const int n = from + static_cast<int>(random() % static_cast<unsigned>(span));
    return std::string(n < 10 ? "0" : "") + std::to_string(n);
  };
  fields.date = "20" + Digits(random, 2) + "-" + two(1, 12) + "-" + two(1, 28);
  fields.text = RandomText(random, random() % (kMaxBaseText + 1));

  LanguageSource source = LanguageSource::kNone;
  if (language != kNoLanguage)
    source = random() % 2 ? LanguageSource::kByte : LanguageSource::kText;
  fields.kind = source == LanguageSource::kByte || random() % 2 ? 4 : 3;
  if (source == LanguageSource::kByte) fields.language = language;
  if (source == LanguageSource::kText) {
    fields.text.insert(random() % (fields.text.size() + 1), " " + LanguageName(language) + " ");
  }
  return fields;
}

Bytes ImageOf(ImageClass imageClass, const HeaderFields& fields, std::uint32_t seed) {
  pack::ImageRequest request;
  request.imageClass = imageClass;
  request.seed = seed;
  request.header = fields;
  return pack::MakeImage(request, PackageSettings{});
}

class ProgramSweep : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProgramSweep, EveryProgramIsWrittenThenFoundTheSame) {
  const ImageClassInfo& info = AllImageClasses()[GetParam()];
  const std::uint8_t type = TypeForClass(GetParam());
  for (const std::uint32_t seed : Seeds()) {
    std::mt19937 random(seed * 1000003u + static_cast<std::uint32_t>(GetParam()));
    for (const std::uint8_t fileSum : kFileSums) {
      const std::uint8_t language =
          random() % 3 == 0 ? kNoLanguage : static_cast<std::uint8_t>(random() % kLanguages);
      // The device's program sums to the same boundary from the other side
      // now and then, so that both descriptions meet the wrap.
      const auto deviceSum = static_cast<std::uint8_t>(random() % 2 ? fileSum : random());
      const auto older = test::WithHeaderSum(RandomFields(random, type, true, language), deviceSum);
      const auto newer = test::WithHeaderSum(RandomFields(random, type, false, language), fileSum);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", class " + std::string(info.name) +
                   ", type " + std::to_string(type) + ", file sum " + std::to_string(fileSum) +
                   ", device sum " + std::to_string(deviceSum));
      ASSERT_TRUE(older && newer);
      SCOPED_TRACE("device \"" + older->text + "\" " + older->version + ", file \"" + newer->text +
                   "\" " + newer->version);

      const Bytes held = ImageOf(info.id, *older, seed * 2);
      const Bytes carried = ImageOf(info.id, *newer, seed * 2 + 1);
      devsim::DeviceSetup setup = devsim::integration::SetupFor(type, info.id);
      setup.loader.flash = held;
      setup.loader.version = 106;
      RunRig rig(setup, {carried});
      rig.Auto();

      OperatorPrepares(rig);
      rig.Run();
      ASSERT_EQ(rig.ExitCode(), 6);
      EXPECT_TRUE(FlashHolds(rig.Flash(), info, carried, held));
      EXPECT_TRUE(rig.sim.op.questions.empty());

      const std::vector<std::uint8_t> written = rig.Flash();
      rig.events.lines.clear();
      OperatorPrepares(rig);
      rig.Run();
      ASSERT_EQ(rig.ExitCode(), 5);
      EXPECT_EQ(rig.WordsOf("Comparing", true), std::vector<std::string>{"the same"});
      EXPECT_TRUE(rig.Flash() == written) << "the second run wrote";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Run, ProgramSweep,
                         ::testing::Range(std::size_t{0}, AllImageClasses().size()),
                         [](const auto& info) {
                           return std::string(AllImageClasses()[info.param].name);
                         });

}  // namespace
}  // namespace isp::runtest
