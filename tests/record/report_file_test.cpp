// A report line is in the file whole or not at all, whatever the file does
// with the write.
#include "record/report_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace isp {
namespace {

// A file that takes at most `room` more bytes per write, as a full disk
// does, and can refuse to take a part back.
class FakeAppendFile : public AppendOnlyFile {
 public:
  std::string content;
  std::size_t room = std::string::npos;
  bool takeBackWorks = true;
  int writes = 0;

  std::uint64_t Size() override { return content.size(); }
  Appended Append(std::string_view bytes) override {
    ++writes;
    const std::size_t taken = std::min(room, bytes.size());
    content.append(bytes.substr(0, taken));
    if (taken == bytes.size()) return {taken, {}};
    return {taken, "No space left on device"};
  }
  bool TakeBack(std::size_t bytes) override {
    if (!takeBackWorks || bytes > content.size()) return false;
    content.resize(content.size() - bytes);
    return true;
  }
};

RunRecord RecordOf(ExitCode code) {
  RunRecord record;
  record.time = "2026-12-18T10:45:13.123Z";
  record.host = "line-3";
  record.exitCode = code;
  return record;
}

TEST(ReportFile, OneWriteALineAndTheCsvHeaderOnlyOnAnEmptyFile) {
  for (const ReportFormat format : {ReportFormat::kJson, ReportFormat::kCsv}) {
    SCOPED_TRACE(format == ReportFormat::kCsv ? "csv" : "json");
    FakeAppendFile file;
    std::ostringstream err;
    ReportFile report(file, format, err, "report.txt");
    ASSERT_TRUE(report.Append(RecordOf(ExitCode::kWritten)));
    ASSERT_TRUE(report.Append(RecordOf(ExitCode::kSame)));
    EXPECT_EQ(file.writes, 2);
    const std::string expected = (format == ReportFormat::kCsv ? CsvHeader() : std::string()) +
                                 ReportLine(RecordOf(ExitCode::kWritten), format) +
                                 ReportLine(RecordOf(ExitCode::kSame), format);
    EXPECT_EQ(file.content, expected);
    EXPECT_EQ(err.str(), "");
  }
  // A CSV file that already holds lines gets none.
  FakeAppendFile file;
  file.content = CsvHeader();
  std::ostringstream err;
  ReportFile(file, ReportFormat::kCsv, err, "r.csv").Append(RecordOf(ExitCode::kSame));
  EXPECT_EQ(file.content, CsvHeader() + ReportLine(RecordOf(ExitCode::kSame), ReportFormat::kCsv));
}

// A disk that fills in the middle of a line: the part written is taken off
// again, so the file ends with the last whole line, and the failure is said
// once however many runs follow. A run after the disk has room again gets
// its line.
TEST(ReportFile, ShortWriteIsTakenBackAndReportedOnce) {
  FakeAppendFile file;
  std::ostringstream err;
  ReportFile report(file, ReportFormat::kJson, err, "report.jsonl");
  ASSERT_TRUE(report.Append(RecordOf(ExitCode::kWritten)));
  const std::string before = file.content;
  for (std::size_t room : {std::size_t{10}, std::size_t{0}, std::size_t{1}}) {
    file.room = room;
    EXPECT_FALSE(report.Append(RecordOf(ExitCode::kNotCompleted)));
    EXPECT_EQ(file.content, before) << "room " << room;
  }
  const std::string said = err.str();
  EXPECT_NE(said.find("report.jsonl"), std::string::npos) << said;
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  EXPECT_EQ(said.find("isp: "), said.rfind("isp: ")) << "said more than once: " << said;

  file.room = std::string::npos;
  EXPECT_TRUE(report.Append(RecordOf(ExitCode::kSame)));
  EXPECT_EQ(file.content, before + ReportLine(RecordOf(ExitCode::kSame), ReportFormat::kJson));
}

// Every length a line can be cut at, and a part that cannot be taken back:
// then it is said that a part remains.
TEST(ReportFile, EveryCutOfALine) {
  const std::string line =
      CsvHeader() + ReportLine(RecordOf(ExitCode::kWritten), ReportFormat::kCsv);
  for (std::size_t room = 0; room < line.size(); ++room) {
    for (const bool takeBackWorks : {true, false}) {
      FakeAppendFile file;
      file.room = room;
      file.takeBackWorks = takeBackWorks;
      std::ostringstream err;
      EXPECT_FALSE(
          ReportFile(file, ReportFormat::kCsv, err, "r.csv").Append(RecordOf(ExitCode::kWritten)));
      if (takeBackWorks || room == 0) {
        EXPECT_EQ(file.content, "") << room;
      } else {
        EXPECT_NE(err.str().find("remains"), std::string::npos) << err.str();
      }
    }
  }
}

}  // namespace
}  // namespace isp
