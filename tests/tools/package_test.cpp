/*
 * Checks the package format beneath the command line: images are packed in memory, appended to a
 * few bytes standing for a tool, then walked and deciphered again. Updater builds such a file and
 * Walk reads it from its end, trailer by trailer, until the terminator, so record 1 is met first.
 * Damage is placed by the offsets that a walk of the undamaged file reports. The last test writes
 * an updater to disk and reads it with the updater's own loader.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/ini_file.h"
#include "image_maker.h"
#include "pack_error.h"
#include "pack_test_support.h"
#include "package/cancelling_operator.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/record_decipher.h"
#include "package/resource_store.h"
#include "package_reader.h"
#include "package_writer.h"

namespace isp::pack {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Eleven bytes, among them a zero and the ELF signature, so the tool is not plain text. The
// terminator follows at offset 11 and the records start at 15.
const Bytes kTool = {'#', '!', 't', 'o', 'o', 'l', 0x00, 0x7F, 0x45, 0x4C, 0x46};

Bytes KeypadImage(ImageClass c, std::uint8_t deviceType, const std::string& text) {
  ImageRequest request;
  request.imageClass = c;
  request.header.deviceType = deviceType;
  request.header.version = "1.06";
  request.header.date = "2026-12-15";
  request.header.text = text;
  request.seed = deviceType;
  return MakeImage(request, PackageSettings{});
}

// Four programs of different classes; the header-less one is told by its tail.
std::vector<Bytes> FourImages() {
  ImageRequest prototype;
  prototype.imageClass = ImageClass::kA32;
  prototype.headerless = TailIdentity{true, 0};
  return {KeypadImage(ImageClass::kC8, 11, "FIRST"), MakeImage(prototype, PackageSettings{}),
          KeypadImage(ImageClass::kC28, 33, "THIRD"), KeypadImage(ImageClass::kB24, 44, "FOURTH")};
}

Bytes Updater(const std::vector<Bytes>& images, const PackageSettings& settings = {}) {
  Bytes file = kTool;
  const Bytes package = BuildPackage(images, settings);
  file.insert(file.end(), package.begin(), package.end());
  return file;
}

PackageWalk Walk(const Bytes& file, const PackageSettings& settings = {}) {
  std::istringstream in(std::string(file.begin(), file.end()));
  return ReadPackage(in, settings);
}

TEST(Package, FirstImageIsProgramOneNearestTheEnd) {
  const auto images = FourImages();
  const Bytes file = Updater(images);
  const PackageWalk walk = Walk(file);
  ASSERT_TRUE(walk.Complete());
  ASSERT_EQ(walk.records.size(), 4u);

  const std::vector<std::pair<ImageClass, std::string>> expected = {{ImageClass::kC8, "FIRST"},
                                                                    {ImageClass::kA32, "prototype"},
                                                                    {ImageClass::kC28, "THIRD"},
                                                                    {ImageClass::kB24, "FOURTH"}};
  // End of the record at hand with its trailer. For record 1 that is the file size N: the trailer
  // starts at N - 4 and the C8 record of 8523 bytes at N - 8527, which is then the end for record
  // 2. A gap or an overlap would break the equality below.
  std::uint64_t end = file.size();
  for (std::size_t i = 0; i < 4; ++i) {
    const RecordSummary& record = walk.records[i];
    EXPECT_EQ(record.number, static_cast<int>(i) + 1);
    EXPECT_EQ(record.imageClass, expected[i].first);
    EXPECT_EQ(record.length, images[i].size() + 4);
    EXPECT_TRUE(record.intact);
    EXPECT_NE(record.description.description.text.find(expected[i].second), std::string::npos)
        << record.description.description.text;
    // Each record is followed directly by its trailer, and records follow each other.
    EXPECT_EQ(record.offset + record.length + 4, end);
    end = record.offset;

    Bytes deciphered(images[i].size());
    const Bytes record_bytes(
        file.begin() + static_cast<std::ptrdiff_t>(record.offset),
        file.begin() + static_cast<std::ptrdiff_t>(record.offset + record.length));
    EXPECT_TRUE(DecipherRecord(record_bytes, record.length, PackageSettings{}, deciphered));
    EXPECT_EQ(deciphered, images[i]);
  }
  // The terminator sits right after the tool.
  EXPECT_EQ(end, kTool.size() + 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kTool.size())), kTool);
}

TEST(Package, OneFlippedBitMakesThatRecordBad) {
  const Bytes file = Updater(FourImages());
  const PackageWalk clean = Walk(file);
  // First enciphered byte, a byte in the middle, the last enciphered byte and
  // the check word of record 2; the first byte of record 4.
  const RecordSummary& second = clean.records[1];
  // No flip touches a trailer, so the walk must still find four records and the damage must stay
  // with one of them. In record 2, 32772 bytes long, length - 5 is 32767, the last image byte, and
  // length - 1 is the last byte of the check word.
  const std::vector<std::pair<std::uint64_t, int>> flips = {{second.offset, 2},
                                                            {second.offset + second.length / 2, 2},
                                                            {second.offset + second.length - 5, 2},
                                                            {second.offset + second.length - 1, 2},
                                                            {clean.records[3].offset, 4}};
  for (const auto& [position, badRecord] : flips) {
    for (const std::uint8_t bit : {0x01, 0x80}) {
      Bytes damaged = file;
      damaged[position] ^= bit;
      const PackageWalk walk = Walk(damaged);
      ASSERT_EQ(walk.records.size(), 4u);
      for (const auto& record : walk.records) {
        EXPECT_EQ(record.intact, record.number != badRecord)
            << "flip at " << position << " record " << record.number;
      }
    }
  }
}

TEST(Package, DamagedTrailersEndTheWalkWithoutLeavingTheFile) {
  const Bytes file = Updater(FourImages());
  const PackageWalk clean = Walk(file);
  const std::uint32_t mask = PackageSettings{}.lengthMask;
  // Stores length in the form the walk expects: XORed with the mask, least significant byte first,
  // in the four bytes before end.
  const auto setTrailer = [&](Bytes& bytes, std::uint64_t end, std::uint32_t length) {
    for (int i = 0; i < 4; ++i) {
      bytes[end - 4 + i] = static_cast<std::uint8_t>((length ^ mask) >> (8 * i));
    }
  };

  // Trailer of record 3 names a length that is no record length.
  Bytes unknown = file;
  const std::uint64_t thirdEnd = clean.records[2].offset + clean.records[2].length + 4;
  // One less than the 32772 of an A32 record. Records 1 and 2 lie nearer the end of the file and
  // are read before this trailer, hence two records and a stop at 3.
  setTrailer(unknown, thirdEnd, 32771);
  PackageWalk walk = Walk(unknown);
  EXPECT_EQ(walk.end, WalkEnd::kUnknownLength);
  EXPECT_EQ(walk.records.size(), 2u);
  EXPECT_EQ(walk.StoppedAt(), 3);
  EXPECT_EQ(walk.badLength, 32771u);
  EXPECT_NE(WalkEndText(walk).find("record 3"), std::string::npos);

  // Last trailer names the largest class: more than the file holds.
  Bytes past = file;
  // This length is a known one, but the record would have to start before the file does. The
  // trailer is the first one read, so no record is found.
  setTrailer(past, past.size(), ClassInfo(ImageClass::kB504).recordLength);
  walk = Walk(past);
  EXPECT_EQ(walk.end, WalkEnd::kOutsideFile);
  EXPECT_TRUE(walk.records.empty());

  // No terminator and no tool: the walk runs into the start of the file.
  Bytes headless(file.begin() + static_cast<std::ptrdiff_t>(kTool.size() + 4), file.end());
  walk = Walk(headless);
  EXPECT_EQ(walk.end, WalkEnd::kOutsideFile);
  EXPECT_EQ(walk.records.size(), 4u);

  // Fewer than four bytes cannot hold even one trailer.
  for (const Bytes& tiny : {Bytes{}, Bytes{1, 2}, Bytes{1, 2, 3}}) {
    EXPECT_EQ(Walk(tiny).end, WalkEnd::kOutsideFile);
  }
}

TEST(Package, PackageWithoutRecordsIsComplete) {
  const PackageWalk walk = Walk(Updater({}));
  EXPECT_TRUE(walk.Complete());
  EXPECT_TRUE(walk.records.empty());
}

TEST(Package, SecretsFromSettingsAreUsedThroughout) {
  IniFile ini;
  ini.Parse("[package]\nlength_mask = 0x01020304\nkey_seed = 77\nsum_seed = 0xFFFFFFFF\n");
  PackageSettings other;
  other.ApplyIni(ini);
  const Bytes file = Updater(FourImages(), other);
  // The terminator is a length of 0, and 0 XOR the mask is the mask itself: 0x01020304 is stored
  // as 04 03 02 01.
  EXPECT_EQ(file[kTool.size()], 0x04);  // terminator: the mask, least significant byte first
  const PackageWalk walk = Walk(file, other);
  ASSERT_TRUE(walk.Complete());
  ASSERT_EQ(walk.records.size(), 4u);
  for (const auto& record : walk.records) EXPECT_TRUE(record.intact);
  // Read with the built-in mask the trailers make no sense.
  const PackageWalk foreign = Walk(file);
  EXPECT_FALSE(foreign.Complete());
  EXPECT_TRUE(foreign.records.empty());

  // Only the key seed differs: the walk succeeds, every check word fails.
  PackageSettings otherKey;
  otherKey.keySeed = other.keySeed;
  const PackageWalk wrongKey = Walk(Updater(FourImages(), otherKey));
  ASSERT_EQ(wrongKey.records.size(), 4u);
  for (const auto& record : wrongKey.records) EXPECT_FALSE(record.intact);
}

TEST(Package, ImageLengthOutsideTheClassTableIsRefused) {
  // Besides 0 and 1 these are the neighbours of two valid lengths, 8519 for C8 and 32768 for A32.
  for (const std::size_t length : {0u, 1u, 8518u, 8520u, 32767u, 32769u}) {
    EXPECT_THROW(EncipherRecord(Bytes(length, 0xFF), PackageSettings{}), PackError) << length;
  }
  // One image of a wrong length refuses the whole package, although the image before it is good.
  EXPECT_THROW(BuildPackage({KeypadImage(ImageClass::kC8, 1, "X"), Bytes(100)}, PackageSettings{}),
               PackError);
}

// The updater's own loader reads what the tool wrote.
TEST(Package, UpdaterLoaderLoadsEveryProgram) {
  testing::TempDir dir;
  const auto images = FourImages();
  const std::string path = dir.File("isp");
  testing::WriteBytes(path, Updater(images));
  const PackageSettings settings;
  MemoryResourceStore resources;
  resources.Add("MODLDR", EncipherRecord(images[1], settings));
  CancellingOperator nobody;
  const PackageLoader loader(settings, path, resources, nobody);

  LoadedProgram program;
  // progIndex is the record number counted from 1 at the end of the file, while images counts from
  // 0. Program 2 has no header, so the device type comparison below does not suit it.
  for (std::uint16_t index : {1, 3, 4}) {
    program.progIndex = index;
    loader.OpenFile(program, "", 0);
    ASSERT_EQ(program.progIndex, index);
    EXPECT_EQ(program.hdrDevType,
              images[index - 1][ClassInfo(program.imageClass).headerOffset + 1]);
    // Compares only as many bytes as the image has; whatever imageBuf holds beyond them is not
    // looked at.
    EXPECT_TRUE(
        std::equal(images[index - 1].begin(), images[index - 1].end(), program.imageBuf.begin()));
    EXPECT_EQ(program.progFile, path);
  }
  // There are four records, so the search for a fifth runs into the terminator.
  program.progIndex = 5;
  loader.OpenFile(program, "", 0);
  EXPECT_EQ(program.progIndex, 0);  // the terminator

  program.progIndex = 1;
  // The resource is a bare record without a trailer to tell its length, so the length is passed
  // in, check word included: 32768 + 4 = 32772.
  loader.OpenFile(program, "MODLDR", static_cast<std::int32_t>(images[1].size() + 4));
  EXPECT_NE(program.lverText, kFileReadError);
  EXPECT_EQ(program.progDesc.kind, DescKind::kPrototype);
}

}  // namespace
}  // namespace isp::pack
