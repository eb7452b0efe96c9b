/*
 * Checks how the signature table at the end of a signed PE file is located, and how the package
 * walk uses that place. FindCodeSignature follows the headers to the security directory and
 * answers none, present or invalid. IndexPackage then starts its walk before a present table, but
 * at the end of the file when the directory is invalid. The files are built in memory, so the
 * tests can shift sizes by a single byte and overwrite single header fields. The first tests look
 * at the directory alone, the last two at files that carry package records.
 */
#include "package/code_signature.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "package/package_index.h"
#include "package/package_settings.h"
#include "testkit/package_fixture.h"
#include "testkit/pe_fixture.h"

namespace isp {
namespace {

using test::Bytes;
using test::PeForm;

// The string is built from a range, so zero bytes in the file are kept, and the stream holds its
// own copy of the bytes.
std::istringstream Stream(const Bytes& file) {
  return std::istringstream(std::string(file.begin(), file.end()));
}

CodeSignature Find(const Bytes& file) {
  std::istringstream stream = Stream(file);
  return FindCodeSignature(stream, file.size());
}

// The walk takes only the length mask from the settings; the seeds play no part in finding the
// records.
PackageIndex Index(const Bytes& file, const PackageSettings& settings) {
  std::istringstream stream = Stream(file);
  return IndexPackage(stream, settings.lengthMask);
}

// Both forms are needed because the directories start at different places: 96 bytes into the
// optional header for PE32, 112 for PE32+.
constexpr PeForm kForms[] = {PeForm::kPe32, PeForm::kPe32Plus};

TEST(CodeSignature, SignedFilesOfEveryAlignment) {
  for (const PeForm form : kForms) {
    EXPECT_EQ(Find(test::MakePeFile(1000, form)).kind, CodeSignatureKind::kNone);
    // Eight sizes in a row cover each remainder of 8, the alignment of the table: 1000 needs no
    // zeros, 1001 needs 7 and 1007 needs 1.
    for (std::size_t size = 1000; size < 1008; ++size) {
      SCOPED_TRACE(size);
      Bytes file = test::MakePeFile(size, form);
      const std::size_t zeros = test::AppendSignature(file, form, 1432);
      const CodeSignature place = Find(file);
      EXPECT_EQ(place.kind, CodeSignatureKind::kPresent);
      EXPECT_EQ(place.tableOffset, size + zeros);
      EXPECT_EQ(place.tableSize, 1432u);
      EXPECT_EQ(place.zerosBefore, zeros);
    }
  }
}

// The directory's values at the edges of what a table can be: only a table
// after the headers, at least as long as its own header, that ends the file
// is one; anything else that is not empty is invalid.
TEST(CodeSignature, DirectoryValuesAtTheEdges) {
  constexpr std::uint32_t kSize = 4096;
  for (const PeForm form : kForms) {
    // The first offset a table may have; it differs between the two forms, so it cannot be a
    // constant of the test.
    const std::uint32_t headersEnd = test::PeHeadersEnd(form);
    // A table must end exactly at 4096: offset 4088 with size 8 does, 4087 ends one byte short and
    // 4089 one past. The largest values guard against 32-bit sums: 0xFFFFFFFF + 8 would wrap to 7,
    // and 4088 + 0xFFFFFFFF to 4087, both of which look like places inside the file. Only a
    // directory with both fields zero counts as empty.
    const struct {
      const char* what;
      std::uint32_t offset;
      std::uint32_t size;
      CodeSignatureKind kind;
    } cases[] = {
        {"empty", 0, 0, CodeSignatureKind::kNone},
        {"size only", 0, 8, CodeSignatureKind::kInvalid},
        {"offset only", kSize - 8, 0, CodeSignatureKind::kInvalid},
        {"smallest table", kSize - 8, 8, CodeSignatureKind::kPresent},
        {"shorter than its header", kSize - 7, 7, CodeSignatureKind::kInvalid},
        {"just after the headers", headersEnd, kSize - headersEnd, CodeSignatureKind::kPresent},
        {"inside the headers", headersEnd - 1, kSize - headersEnd + 1, CodeSignatureKind::kInvalid},
        {"at offset 0", 0, kSize, CodeSignatureKind::kInvalid},
        {"one byte short of the end", kSize - 9, 8, CodeSignatureKind::kInvalid},
        {"one byte past the end", kSize - 7, 8, CodeSignatureKind::kInvalid},
        {"starts at the end", kSize, 8, CodeSignatureKind::kInvalid},
        {"starts past the end", kSize + 1, 8, CodeSignatureKind::kInvalid},
        {"largest offset", 0xFFFFFFFF, 8, CodeSignatureKind::kInvalid},
        {"largest size", kSize - 8, 0xFFFFFFFF, CodeSignatureKind::kInvalid},
        {"both largest", 0xFFFFFFFF, 0xFFFFFFFF, CodeSignatureKind::kInvalid},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      Bytes file = test::MakePeFile(kSize, form);
      test::SetSecurityDirectory(file, form, c.offset, c.size);
      const CodeSignature place = Find(file);
      EXPECT_EQ(place.kind, c.kind);
      // The offset is compared only where a table was found; for the other kinds the test demands
      // nothing of it.
      if (c.kind == CodeSignatureKind::kPresent) {
        EXPECT_EQ(place.tableOffset, c.offset);
      }
    }
  }
}

// Headers that lead nowhere hold no signature, whatever the end of the file
// looks like; a file cut anywhere in its headers is read without a fault.
TEST(CodeSignature, DamagedHeadersHoldNoSignature) {
  Bytes signedFile = test::MakePeFile(3000);
  test::AppendSignature(signedFile);
  // The undamaged file must be recognised first, otherwise a result of none for the damaged copies
  // would prove nothing.
  ASSERT_EQ(Find(signedFile).kind, CodeSignatureKind::kPresent);
  // The PE header sits at 0x80; its 4-byte signature and the 20-byte file header come before the
  // optional header.
  const std::uint32_t optional = 0x80 + 24;
  // Each row breaks one link on the way to the directory. The security directory has index 4, so a
  // count of four ends just before it. It takes up bytes 144 to 151 of a PE32+ optional header, so
  // the size 112 + 4 * 8 + 7 = 151 is one byte too few. The wrong magic values differ from the
  // right ones in a low byte, which a partial comparison could miss.
  const struct {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
  } damages[] = {
      {"no MZ", 0, 0x5A4E, 2},
      {"PE header past the end", 0x3C, 0x7FFFFFF0, 4},
      {"PE header at the largest offset", 0x3C, 0xFFFFFFFF, 4},
      {"PE header in the last bytes", 0x3C, static_cast<std::uint32_t>(signedFile.size() - 2), 4},
      {"no PE signature", 0x80, 0x00004551, 4},
      {"unknown optional header", optional, 0x0107, 2},
      {"four directories only", optional + 108, 4, 4},
      {"optional header too short for the directory", 0x80 + 4 + 16, 112 + 4 * 8 + 7, 2},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    Bytes file = signedFile;
    // Writes the value with its low byte first, as PE fields are stored; the multiplication binds
    // tighter than the shift, so byte i comes from bit 8 * i.
    for (int i = 0; i < d.width; ++i) file[d.at + i] = static_cast<std::uint8_t>(d.value >> 8 * i);
    EXPECT_EQ(Find(file).kind, CodeSignatureKind::kNone);
  }
  // Starts with an empty file and goes 16 bytes beyond the headers. Invalid is accepted as well as
  // none: once the directory itself is intact, it names a table beyond the cut end.
  for (std::size_t cut = 0; cut < test::PeHeadersEnd(PeForm::kPe32Plus) + 16; ++cut) {
    const Bytes file(signedFile.begin(), signedFile.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_NE(Find(file).kind, CodeSignatureKind::kPresent) << cut;
  }
}

// A package appended to a PE file and then signed: the walk begins before
// the table and the zeros that aligned it. A mask whose top byte is zero
// makes the last byte of every trailer zero, like the aligning zeros.
TEST(SignedPackage, WalkBeginsBeforeTheTableAndItsAlignment) {
  PackageSettings zeroTop;
  zeroTop.lengthMask = 0x00A5C3E1;
  for (const PackageSettings& settings : {PackageSettings{}, zeroTop}) {
    // The sizes move the end of the package through the alignments, so the padding runs from 0 to
    // 7 zeros. With the zero-topped mask, dropping all zeros before the table would also take the
    // last byte of the trailer.
    for (std::size_t toolSize = 1024; toolSize < 1032; ++toolSize) {
      SCOPED_TRACE(toolSize);
      const Bytes unsignedFile =
          test::AppendPackage(test::MakePeFile(toolSize),
                              {test::EncipherRecord(test::MakeImage(ImageClass::kC8), settings),
                               test::EncipherRecord(test::MakeImage(ImageClass::kA32), settings)},
                              settings);
      Bytes signedFile = unsignedFile;
      test::AppendSignature(signedFile);
      const PackageIndex before = Index(unsignedFile, settings);
      const PackageIndex after = Index(signedFile, settings);
      ASSERT_TRUE(before.Complete());
      ASSERT_TRUE(after.Complete());
      // The end must match to the byte; one trailer byte taken for padding would make it one too
      // small.
      EXPECT_EQ(after.packageEnd, unsignedFile.size());
      EXPECT_EQ(after.codeSignature.kind, CodeSignatureKind::kPresent);
      ASSERT_EQ(after.records.size(), 2u);
      // Signing adds bytes only behind the package, so the records keep the offsets they had in
      // the unsigned file.
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after.records[i].offset, before.records[i].offset);
        EXPECT_EQ(after.records[i].imageClass, before.records[i].imageClass);
      }
    }
  }
}

// A directory that names no proper table is ignored: the walk begins at the
// end of the file, finds the table's bytes and ends there, damaged.
TEST(SignedPackage, NonsenseDirectoryLeavesTheWalkAtTheEndOfTheFile) {
  const PackageSettings settings;
  Bytes file = test::AppendPackage(
      test::MakePeFile(2001), {test::EncipherRecord(test::MakeImage(ImageClass::kC8), settings)},
      settings);
  test::AppendSignature(file);
  const CodeSignature good = Find(file);
  const std::uint64_t size = file.size();
  // Each pair misses the true table narrowly or widely: one byte later or longer runs past the
  // end, one byte earlier stops short of it, and the last two start at or beyond the end.
  const std::pair<std::uint64_t, std::uint64_t> directories[] = {
      {good.tableOffset + 1, good.tableSize},
      {good.tableOffset - 1, good.tableSize},
      {good.tableOffset, good.tableSize + 1},
      {size, 8},
      {0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const auto& [offset, tableSize] : directories) {
    SCOPED_TRACE(offset);
    Bytes damaged = file;
    test::SetSecurityDirectory(damaged, PeForm::kPe32Plus, static_cast<std::uint32_t>(offset),
                               static_cast<std::uint32_t>(tableSize));
    const PackageIndex index = Index(damaged, settings);
    EXPECT_EQ(index.codeSignature.kind, CodeSignatureKind::kInvalid);
    // Nothing is cut off for an invalid directory, so the table's bytes are read as if they were a
    // trailer and no record is reached.
    EXPECT_EQ(index.packageEnd, size);
    EXPECT_FALSE(index.Complete());
    EXPECT_TRUE(index.records.empty());
  }
}

}  // namespace
}  // namespace isp
