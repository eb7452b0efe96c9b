/*
 * Checks the numbered program list, first the text of one line and then the walk over a whole
 * package. The fixture enciphers images into records, appends them to a dummy executable, and has
 * ReadFiles go through them with a PackageLoader. ReadFiles fills a ProgramList with the lines,
 * the manual-choice flag and the number of the first damaged record. It also works on a
 * LoadedProgram, which keeps values from the last load.
 */
#include "package/program_list.h"

#include <gtest/gtest.h>

#include "testkit/package_fixture.h"

namespace isp {
namespace {

using test::Bytes;

// The number is padded to two places, so 123 simply runs wider. Only the first CR LF of the label
// is dropped: "a\r\nb\r\nc" becomes "ab\r\nc". An empty label still gets its number and, for type
// 58, its chip.
TEST(ProgramListEntry, NumberLabelAndChipSuffix) {
  const struct {
    int number;
    const char* label;
    std::uint8_t hdrDevType;
    const char* expected;
  } cases[] = {
      {1, "LCD keypad M01\r\n v1.00", 58, " 1: LCD keypad M01 v1.00 (W78E365)"},
      {10, "panel M02\r\n v2.00", 2, "10: panel M02 v2.00"},
      {123, "panel M02\r\n v2.00", 2, "123: panel M02 v2.00"},
      {2, "module M67\r\n???", 67, " 2: module M67??? (STM8S105)"},
      {3, "keypad M21\r\n v1.00", 93, " 3: keypad M21 v1.00"},
      {4, "", 58, " 4:  (W78E365)"},
      {5, "", 0, " 5: "},
      {6, "a\r\nb\r\nc", 0, " 6: ab\r\nc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramListEntry(c.number, c.label, c.hdrDevType), c.expected);
  }
}

class ReadFilesTest : public ::testing::Test {
 protected:
  ReadFilesTest() { settings.markerPath = dir.Path("test.cfg").string(); }

  Bytes Record(const HeaderFields& header, ImageClass c = ImageClass::kC8) const {
    return test::EncipherRecord(test::MakeImage(c, header), settings);
  }
  void Read(const std::vector<Bytes>& records) {
    const std::string exe =
        dir.Write("isp.exe", test::AppendPackage(Bytes(64, 0x90), records, settings));
    const PackageLoader loader(settings, exe, resources, op);
    // The old line shows that ReadFiles replaces the list instead of adding to it.
    list.progList = {"stale"};
    ReadFiles(loader, program, list);
  }

  PackageSettings settings;
  test::TempDir dir;
  test::ScriptedOperator op;
  MemoryResourceStore resources;
  LoadedProgram program;
  ProgramList list;
};

HeaderFields Kind3(std::uint8_t device, const std::string& version = "1.00") {
  return {3, device, version, "2026-01-01", "", kNoLanguage};
}

TEST_F(ReadFilesTest, OneLinePerProgramInPackageOrder) {
  Read({Record(Kind3(58, "1.01")), Record(Kind3(67, "1.02"), ImageClass::kC32),
        Record(Kind3(93, "1.03"))});
  EXPECT_EQ(list.progList, (std::vector<std::string>{
                               " 1: LCD keypad M01 v1.01 2026-01-01 (W78E365)",
                               " 2: module M67 v1.02 2026-01-01 (STM8S105)",
                               " 3: keypad M21 v1.03 2026-01-01",
                           }));
  EXPECT_TRUE(list.manualSelect);
  EXPECT_EQ(list.damagedFrom, 0) << "the list ended with the package";
  // The index is back at 0 after the walk, while devType still holds 93 from the third record.
  EXPECT_EQ(program.progIndex, 0);
  EXPECT_EQ(program.devType, 93) << "the last load's globals stay";
}

TEST_F(ReadFilesTest, OneProgramOffersNoChoice) {
  Read({Record(Kind3(1))});
  EXPECT_EQ(list.progList.size(), 1u);
  EXPECT_FALSE(list.manualSelect);
}

TEST_F(ReadFilesTest, TenthEntryHasNoLeadingBlank) {
  std::vector<Bytes> records;
  for (int i = 1; i <= 10; ++i) records.push_back(Record(Kind3(static_cast<std::uint8_t>(i))));
  Read(records);
  ASSERT_EQ(list.progList.size(), 10u);
  EXPECT_EQ(list.progList[8].substr(0, 4), " 9: ");
  EXPECT_EQ(list.progList[9], "10: splitter M10 v1.00 2026-01-01");
}

TEST_F(ReadFilesTest, DamagedRecordEndsTheList) {
  std::vector<Bytes> records = {Record(Kind3(1)), Record(Kind3(2)), Record(Kind3(3))};
  // One flipped bit spoils the second record. The intact third is not listed either, and
  // damagedFrom counts from 1.
  records[1][10] ^= 0x20;
  Read(records);
  EXPECT_EQ(list.progList, std::vector<std::string>{" 1: LCD keypad M01 v1.00 2026-01-01"});
  EXPECT_FALSE(list.manualSelect);
  EXPECT_EQ(list.damagedFrom, 2);
}

TEST_F(ReadFilesTest, EmptyOrDamagedPackageGivesNoLines) {
  Read({});
  EXPECT_TRUE(list.progList.empty());
  EXPECT_EQ(list.damagedFrom, 0);
  std::vector<Bytes> records = {Record(Kind3(1))};
  // With no lines in either case, damagedFrom alone tells a damaged first record (1) from an empty
  // package (0).
  records[0].back() ^= 1;
  Read(records);
  EXPECT_TRUE(list.progList.empty());
  EXPECT_FALSE(list.manualSelect);
  EXPECT_EQ(list.damagedFrom, 1);
}

TEST_F(ReadFilesTest, DevicesChosenByHandGetNoChipSuffix) {
  const HeaderFields kind1{1, 0, "1.00", "", "", kNoLanguage};
  HeaderFields kind4 = Kind3(58);
  kind4.kind = 4;
  kind4.language = 1;
  // The first kind 1 record is answered with 58, the second with no choice. The chip suffix goes
  // by the header's device type, here 0, so the chosen 58 gives a label but no chip. A declined
  // choice keeps its numbered line with an empty label, so later numbers would not shift. The kind
  // 4 record asks nothing, which leaves two requests.
  op.choices = {58, std::nullopt};
  Read({Record(kind1), Record(kind4), Record(kind1)});
  EXPECT_EQ(list.progList, (std::vector<std::string>{
                               " 1: LCD keypad M01 v1.00",
                               " 2: LCD keypad M01 v1.00 2026-01-01 (W78E365)",
                               " 3: ",
                           }));
  EXPECT_EQ(op.requests.size(), 2u);
}

}  // namespace
}  // namespace isp
