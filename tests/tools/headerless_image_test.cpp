/*
 * Checks images that carry no header and are recognised only by a check value over the whole
 * image. MakeImage is asked for an identity, either a version code or the prototype, and
 * DescribeImageBytes must read the same identity back from the bytes. Both sides take the tail
 * seeds from PackageSettings, so a request and its check have to share one settings object. The
 * solver that reaches a wanted check value is also run on its own against the whole identification
 * table.
 */
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "image_maker.h"
#include "package/identification.h"
#include "package/program_header.h"
#include "package_reader.h"
#include "tail_solver.h"

namespace isp::pack {
namespace {

// A valid kind 1 header ("1.23" and its check byte): an image holding it at
// either header position would be described by it instead of by its tail.
std::vector<std::uint8_t> Kind1Header() {
  HeaderFields fields;
  fields.kind = 1;
  fields.version = "1.23";
  return BuildHeader(fields);
}

// The header fields keep their defaults, because the identity alone decides what the image must be
// recognised as.
ImageRequest HeaderlessRequest(ImageClass c, TailIdentity identity) {
  ImageRequest request;
  request.imageClass = c;
  request.headerless = identity;
  return request;
}

struct VersionCase {
  ImageClass imageClass;
  const char* version;
  bool clock24;
  const char* text;
};

TEST(HeaderlessImage, IdentifiedAsTheAskedVersionAndClock) {
  const PackageSettings settings;
  // "1.05" occurs with both clocks: its code is 0x0105 at 12 MHz and 0x8105 at 24 MHz, so the
  // clock is part of what the table is searched for.
  for (const VersionCase& c : {VersionCase{ImageClass::kA32, "1.05", false, "1.05 12MHz"},
                               VersionCase{ImageClass::kA64, "1.05", false, "1.05 12MHz"},
                               VersionCase{ImageClass::kA32, "1.05", true, "1.05 24MHz"},
                               VersionCase{ImageClass::kA64, "1.06", true, "1.06 24MHz"}}) {
    const std::uint16_t code = VersionCode(c.version, c.clock24);
    // Must hold before the image is made, since MakeImage throws for a version the table does not
    // carry.
    ASSERT_NE(FindByVersionCode(code), nullptr) << c.text;
    const auto image = MakeImage(HeaderlessRequest(c.imageClass, {false, code}), settings);
    const ImageDescription about = DescribeImageBytes(image, c.imageClass, settings);
    EXPECT_EQ(about.description.kind, DescKind::kVersionOnly) << c.text;
    EXPECT_EQ(about.description.text, c.text);
    EXPECT_EQ(about.clock24, c.clock24) << c.text;
    // The tail gives a version and a clock but no device type, which is therefore reported as 0.
    EXPECT_EQ(about.description.deviceType, 0);
  }
}

TEST(HeaderlessImage, IdentifiedAsPrototype) {
  const PackageSettings settings;
  for (const ImageClass c : {ImageClass::kA32, ImageClass::kA64}) {
    const auto image = MakeImage(HeaderlessRequest(c, {true, 0}), settings);
    const ImageDescription about = DescribeImageBytes(image, c, settings);
    EXPECT_EQ(about.description.kind, DescKind::kPrototype);
    EXPECT_EQ(about.description.text, "prototype");
  }
}

TEST(HeaderlessImage, ValidHeadersInTheDataDoNotHideTheTail) {
  const PackageSettings settings;
  const ImageClassInfo& info = ClassInfo(ImageClass::kA32);
  // Zeros make every byte the image maker writes by itself easy to count further down.
  std::vector<std::uint8_t> data(info.ProgramAreaBytes(), 0x00);
  const auto header = Kind1Header();
  std::copy(header.begin(), header.end(), data.end() - 64);   // first header position
  std::copy(header.begin(), header.end(), data.end() - 192);  // second header position
  ImageRequest request = HeaderlessRequest(ImageClass::kA32, {true, 0});
  request.programData = data;
  const auto image = MakeImage(request, settings);
  EXPECT_EQ(DescribeImageBytes(image, ImageClass::kA32, settings).description.kind,
            DescKind::kPrototype);
  // Only the kind bytes and the three chosen bytes at the end differ from the data.
  int changed = 0;
  // Indexing the data by the image's length relies on an A32 image being no longer than its
  // program area.
  for (std::size_t i = 0; i < image.size(); ++i) changed += image[i] != data[i];
  // An upper limit, not an exact count: a solved byte may happen to equal the zero already there.
  EXPECT_LE(changed, 2 + static_cast<int>(kTailFreeBytes));
}

TEST(HeaderlessImage, TailFollowsTheSettingsSeeds) {
  IniFile ini;
  // Seeds given here as hexadecimal text must arrive as the numbers 0x11 and 0x22 used in the
  // direct TailCheck below.
  ini.Parse("[package]\ntail_seed_a = 0x11\ntail_seed_b = 0x22\n");
  PackageSettings other;
  other.ApplyIni(ini);
  const std::uint16_t code = IdentTable()[500].versionCode;
  // The request below asks for a version, so the chosen row must not be the prototype's.
  ASSERT_FALSE(IdentTable()[500].prototype);
  const auto image = MakeImage(HeaderlessRequest(ImageClass::kA64, {false, code}), other);
  EXPECT_EQ(TailCheck(image.data(), image.size(), 0x11, 0x22), IdentTable()[500].tailCheck);
  EXPECT_EQ(DescribeImageBytes(image, ImageClass::kA64, other).description.kind,
            DescKind::kVersionOnly);
}

TEST(TailSolver, ReachesEveryValueOfTheIdentificationTable) {
  const PackageSettings settings;
  std::vector<std::uint8_t> image = GeneratedProgram(3, 32768);
  for (std::size_t i = 0; i < kIdentTableSize; ++i) {
    const std::uint16_t wanted = IdentTable()[i].tailCheck;
    // The image is solved in place and carried into the next round, so each value must be
    // reachable from the tail the previous one left.
    ASSERT_TRUE(SolveTailCheck(image, wanted, settings.tailSeedA, settings.tailSeedB)) << i;
    ASSERT_EQ(TailCheck(image.data(), image.size(), settings.tailSeedA, settings.tailSeedB),
              wanted);
  }
}

TEST(HeaderlessImage, VersionNotInTheTableIsRefused) {
  // Find a version code the table does not carry.
  std::uint16_t missing = 0;
  for (std::uint16_t code = 0; code < 0x1000 && missing == 0; ++code) {
    // Each of the three hexadecimal digits must be a decimal digit, as in 0x0105 for "1.05";
    // 0x01A0 is skipped because no version text gives it. A code of 0 cannot be kept, as 0 also
    // means that none was found yet.
    if (FindByVersionCode(code) == nullptr && (code & 0xF) < 10 && (code >> 4 & 0xF) < 10 &&
        (code >> 8) < 10) {
      missing = code;
    }
  }
  ASSERT_NE(missing, 0);
  EXPECT_THROW(MakeImage(HeaderlessRequest(ImageClass::kA32, {false, missing}), PackageSettings{}),
               std::exception);
}

}  // namespace
}  // namespace isp::pack
