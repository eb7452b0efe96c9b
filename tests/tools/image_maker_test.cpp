/*
 * Builds images for the device classes and checks where each part ends up: header, description
 * copy, signature table, option bytes, program data and erased filler. The parameterized tests
 * take their offsets from ClassInfo and share one keypad request, so the same checks run for each
 * listed class. The plain tests below them cover single classes, requests that must be refused,
 * the data generator and the coding of versions. Comparisons of program data step around the
 * description, which overwrites whatever data lay there.
 */
#include "image_maker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "devices/image_class.h"
#include "pack_error.h"
#include "package/block_signature.h"
#include "package/program_header.h"

namespace isp::pack {
namespace {

// Reads kHeaderSize bytes without a bounds check, so the caller must pass an offset that leaves a
// whole header inside the image. The language is dropped, as the kind 3 headers used here have
// none.
ProgramDescription DescriptionAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
  ProgramDescription description;
  std::uint8_t language = 0;
  ParseHeader(ShortStr::FromBytes(image.data() + offset, kHeaderSize), description, language);
  return description;
}

// Half-open range: the byte at descriptionOffset + kHeaderSize already belongs to the data again.
bool InDescription(const ImageClassInfo& info, std::size_t i) {
  return i >= info.descriptionOffset && i < info.descriptionOffset + kHeaderSize;
}

// Seed 7 and the header text are repeated as literals in the tests below; change them together.
ImageRequest KeypadRequest(ImageClass c) {
  ImageRequest request;
  request.imageClass = c;
  request.header.kind = 3;
  request.header.deviceType = 17;
  request.header.version = "2.41";
  request.header.date = "2026-12-15";
  request.header.text = "KEYPAD ROUND TRIP";
  request.seed = 7;
  return request;
}

class EveryClass : public ::testing::TestWithParam<ImageClass> {};

TEST_P(EveryClass, HeaderTableAndOptionBytesStandWhereTheLoaderLooks) {
  const ImageClassInfo& info = ClassInfo(GetParam());
  const auto image = MakeImage(KeypadRequest(info.id), PackageSettings{});
  // Stops the test on a wrong length, because the checks below read the image at offsets taken
  // from the class.
  ASSERT_EQ(image.size(), info.imageLength);

  const ProgramDescription description = DescriptionAt(image, info.headerOffset);
  EXPECT_EQ(description.kind, DescKind::kHeaderText);
  EXPECT_EQ(description.deviceType, 17);
  // The version, date and text joined by blanks make 4 + 1 + 10 + 1 + 17 = 33 characters; whatever
  // follows them is not compared.
  EXPECT_EQ(description.text.substr(0, 33), "2.41 2026-12-15 KEYPAD ROUND TRIP");

  // A device finds the description in its program area, above the loader's
  // own blocks: the header itself or a copy of it, byte for byte.
  EXPECT_GE(info.descriptionOffset, static_cast<std::uint32_t>(info.firstBlock) * kBlockSize);
  EXPECT_LE(info.descriptionOffset + kHeaderSize, info.ProgramAreaBytes());
  // A copy is needed exactly when the header starts at or beyond the end of the program area.
  EXPECT_EQ(info.DescriptionIsCopy(), info.headerOffset >= info.ProgramAreaBytes());
  EXPECT_TRUE(std::equal(image.begin() + info.headerOffset,
                         image.begin() + info.headerOffset + kHeaderSize,
                         image.begin() + info.descriptionOffset));

  if (info.signature == SignatureKind::kTable) {
    for (int block = 0; block < info.blocks; ++block) {
      // The expected signature is computed from the finished image, so a header or copy lying in a
      // signed block has to be written before that block is signed.
      const auto expected = TableSignature(info.family, image.data() + block * kBlockSize);
      // Entries are four bytes each in block order: block 3 is found 12 bytes into the table.
      const auto* stored = image.data() + info.signatureTableOffset + 4 * block;
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), stored)) << "block " << block;
    }
  }

  if (info.HasOptionBytes()) {
    EXPECT_TRUE(std::equal(kDefaultOptionBytes.begin(), kDefaultOptionBytes.end(),
                           image.begin() + info.optionBytesOffset));
    // The option bytes are the last bytes of the image, with nothing after them.
    EXPECT_EQ(info.optionBytesOffset + kOptionByteCount, static_cast<int>(info.imageLength));
  }
}

TEST_P(EveryClass, GeneratedProgramLeavesAnErasedEndOfTheProgramArea) {
  const ImageClassInfo& info = ClassInfo(GetParam());
  const auto image = MakeImage(KeypadRequest(info.id), PackageSettings{});
  const std::size_t area = info.ProgramAreaBytes();
  // Three quarters of the blocks, rounded down to whole blocks: 64 blocks give 48, and 7 give 21 /
  // 4 = 5. The order of the operations matters, since the result must be a multiple of kBlockSize.
  const std::size_t filled = area / kBlockSize * 3 / 4 * kBlockSize;
  const auto expected = GeneratedProgram(7, filled);
  // The header or its copy lies in the program area; compare around it.
  for (std::size_t i = 0; i < filled; ++i) {
    if (InDescription(info, i)) continue;
    ASSERT_EQ(image[i], expected[i]) << "offset " << i;
  }
  for (std::size_t i = filled; i < area; ++i) {
    if (InDescription(info, i)) continue;
    ASSERT_EQ(image[i], 0xFF) << "offset " << i;
  }
}

// A program area full of data is accepted; the header, or its copy where
// the header lies outside the area, replaces the data where it stands.
TEST_P(EveryClass, DescriptionInTheProgramAreaReplacesTheDataThere) {
  const ImageClassInfo& info = ClassInfo(GetParam());
  ImageRequest request = KeypadRequest(info.id);
  // 0x5A differs from the erased value 0xFF, so a byte that was not taken from the data shows up.
  request.programData = std::vector<std::uint8_t>(info.ProgramAreaBytes(), 0x5A);
  const auto image = MakeImage(request, PackageSettings{});
  EXPECT_EQ(DescriptionAt(image, info.descriptionOffset).kind, DescKind::kHeaderText);
  for (std::size_t i = 0; i < info.ProgramAreaBytes(); ++i) {
    if (InDescription(info, i)) continue;
    ASSERT_EQ(image[i], 0x5A) << "offset " << i;
  }
}

// The classes are listed by hand; a new class is tested only once it is added here.
INSTANTIATE_TEST_SUITE_P(ImageMaker, EveryClass,
                         ::testing::Values(ImageClass::kA32, ImageClass::kA64, ImageClass::kB24,
                                           ImageClass::kB52, ImageClass::kB56, ImageClass::kB120,
                                           ImageClass::kB248, ImageClass::kB504, ImageClass::kC8,
                                           ImageClass::kC28, ImageClass::kC32, ImageClass::kC56,
                                           ImageClass::kC130, ImageClass::kD512),
                         [](const auto& param) {
                           // Googletest puts this into the test's name, so class names must be
                           // unique and hold only letters, digits or underscores.
                           return std::string(ClassInfo(param.param).name);
                         });

TEST(ImageMaker, ProgramDataStartsTheImageAndTheRestIsErased) {
  ImageRequest request = KeypadRequest(ImageClass::kC32);
  request.programData = std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50};
  const auto image = MakeImage(request, PackageSettings{});
  const ImageClassInfo& info = ClassInfo(ImageClass::kC32);
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 5), *request.programData);
  // Up to the copy of the header at the end of the program area.
  ASSERT_EQ(info.descriptionOffset + kHeaderSize, info.ProgramAreaBytes());
  // Starts right after the five data bytes; a short program is neither repeated nor filled up with
  // generated data.
  EXPECT_TRUE(std::all_of(image.begin() + 5, image.begin() + info.descriptionOffset,
                          [](std::uint8_t b) { return b == 0xFF; }));
  // Between the end of the signature table and the header nothing is written.
  const auto tableEnd = image.begin() + info.signatureTableOffset + 4 * info.blocks;
  EXPECT_TRUE(std::all_of(tableEnd, image.begin() + info.headerOffset,
                          [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(ImageMaker, OptionBytesAsAsked) {
  ImageRequest request = KeypadRequest(ImageClass::kC130);
  request.optionBytes = OptionBytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
  const auto image = MakeImage(request, PackageSettings{});
  // All seven bytes differ from one another, so a wrong order would be noticed.
  EXPECT_EQ(std::vector<std::uint8_t>(image.end() - 7, image.end()),
            std::vector<std::uint8_t>(request.optionBytes->begin(), request.optionBytes->end()));
  // The bytes between the header and the option bytes stay erased.
  const ImageClassInfo& info = ClassInfo(ImageClass::kC130);
  EXPECT_EQ(image[info.optionBytesOffset - 1], 0xFF);
}

TEST(ImageMaker, RefusesWhatTheClassCannotCarry) {
  ImageRequest tooLong = KeypadRequest(ImageClass::kC8);
  // One byte more than fits; the test above shows that exactly the full area is accepted.
  tooLong.programData =
      std::vector<std::uint8_t>(ClassInfo(ImageClass::kC8).ProgramAreaBytes() + 1);
  EXPECT_THROW(MakeImage(tooLong, PackageSettings{}), PackError);

  // Even the default option bytes are refused when they are asked for explicitly in a class that
  // has none.
  ImageRequest options = KeypadRequest(ImageClass::kB52);
  options.optionBytes = kDefaultOptionBytes;
  EXPECT_THROW(MakeImage(options, PackageSettings{}), PackError);

  ImageRequest headerless = KeypadRequest(ImageClass::kB24);
  headerless.headerless = TailIdentity{true, 0};
  EXPECT_THROW(MakeImage(headerless, PackageSettings{}), PackError);

  // The month needs two digits, as in "2026-01-15".
  ImageRequest badDate = KeypadRequest(ImageClass::kA32);
  badDate.header.date = "2026-1-15";
  EXPECT_THROW(MakeImage(badDate, PackageSettings{}), PackError);
}

TEST(ImageMaker, GeneratorIsDeterministicAndSeedDependent) {
  EXPECT_EQ(GeneratedProgram(5, 256), GeneratedProgram(5, 256));
  EXPECT_NE(GeneratedProgram(5, 256), GeneratedProgram(6, 256));
  // Seed 0 must still give usable data; a plain shift-and-xor generator started at 0 would never
  // leave it.
  const auto zeroSeed = GeneratedProgram(0, 256);
  EXPECT_FALSE(
      std::all_of(zeroSeed.begin(), zeroSeed.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(ImageMaker, VersionCodes) {
  // The three digits become the low three hexadecimal digits and 24 MHz sets the top bit: "9.87"
  // gives 0x0987, then 0x8987.
  EXPECT_EQ(VersionCode("1.05", false), 0x0105);
  EXPECT_EQ(VersionCode("9.87", true), 0x8987);
  // The form is one digit, a point and two digits; each of these breaks it in a different place,
  // by length, separator or a character that is no digit.
  for (const char* bad : {"1.5", "105", "1,05", "a.05", "1.0x", "10.05"}) {
    EXPECT_THROW(VersionCode(bad, false), PackError) << bad;
  }
}

}  // namespace
}  // namespace isp::pack
