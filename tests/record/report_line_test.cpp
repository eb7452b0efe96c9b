// The report's line of a run, in JSON and in CSV, as a production line's
// database or spreadsheet reads it back.
#include "record/report_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "record/valid_utf8.h"

namespace isp {
namespace {

// Checks how a run's record is written as one JSON or CSV line. Most tests start from the full
// record built here and change a field or two; the one for absent facts starts from an empty
// record. CsvFields undoes the quoting on its own, so that CSV lines can be compared field by
// field with the JSON object or the original text. ReportColumns() gives the order and number of
// fields that both formats are held to.
RunRecord WrittenRun() {
  RunRecord record;
  record.time = "2026-12-18T10:45:13.123Z";
  record.host = "line-3";
  record.port = "/dev/ttyUSB0";
  record.program = ProgramFacts{1, "1.06 2026-12-15 keypad", 1, "LCD keypad"};
  record.device = DeviceFacts{1, "LCD keypad", "1.06", "1.05 2026-06-01 keypad"};
  record.decision = RunDecision::kWrite;
  record.exitCode = ExitCode::kWritten;
  // In the order entry, comparison, erase, write, verify; the empty second value is a comparison
  // that did not take place.
  record.phaseMs = {1200, std::nullopt, 900, 3000, 2500};
  record.tally = {4096, 2};
  record.yesAnswers = 1;
  return record;
}

// The fields of a CSV line, its quoting undone (RFC 4180), for checking.
std::vector<std::string> CsvFields(const std::string& line) {
  // Starts with one field, so a line with n separating commas gives n + 1 fields, empty ones
  // included.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Must be tested before the closing quote: inside quotes, two quotes mean one character. The
      // extra step of i skips the second, which would otherwise end the quoting.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Commas and newlines inside quotes are text and are kept here.
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\n') {
      // Outside quotes a newline is the end of the line and is dropped.
      fields.back() += c;
    }
  }
  return fields;
}

TEST(ReportLine, JsonLineHoldsEveryFieldInOrder) {
  const std::string line = ReportLine(WrittenRun(), ReportFormat::kJson);
  ASSERT_EQ(line.back(), '\n');
  ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
  // The ordered type keeps the keys as written. The plain json type sorts them, and the comparison
  // with the columns would then fail.
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  std::vector<std::string> columns;
  for (const ReportColumn& column : ReportColumns()) columns.emplace_back(column.name);
  EXPECT_EQ(keys, columns);
  EXPECT_EQ(object.at("schema"), 1);
  EXPECT_EQ(object.at("program_number"), 1);
  EXPECT_EQ(object.at("device_program"), "1.05 2026-06-01 keypad");
  EXPECT_EQ(object.at("loader_version"), "1.06");
  EXPECT_EQ(object.at("decision"), "write");
  EXPECT_EQ(object.at("exit_code"), 6);
  EXPECT_EQ(object.at("entry_ms"), 1200);
  EXPECT_TRUE(object.at("comparison_ms").is_null()) << "a phase the run did not reach";
  EXPECT_EQ(object.at("write_ms"), 3000);
  EXPECT_EQ(object.at("bytes_written"), 4096);
  EXPECT_EQ(object.at("retries"), 2);
  EXPECT_EQ(object.at("yes_answers"), 1);
}

// A run that never reached a device: its facts and phases are absent, null
// in JSON and empty in CSV, never a zero that would read as measured.
TEST(ReportLine, AbsentFactsAndPhases) {
  RunRecord record;
  record.time = "2026-12-18T10:45:13.123Z";
  record.exitCode = ExitCode::kPortFailed;
  const nlohmann::json object = nlohmann::json::parse(ReportLine(record, ReportFormat::kJson));
  for (const char* absent : {"port", "program_number", "program_header", "device_type",
                             "device_name", "loader_version", "device_program", "decision",
                             "entry_ms", "comparison_ms", "erase_ms", "write_ms", "verify_ms"}) {
    EXPECT_TRUE(object.at(absent).is_null()) << absent;
  }
  const std::vector<std::string> fields = CsvFields(ReportLine(record, ReportFormat::kCsv));
  // The header goes through the same splitting, so names[i] belongs to fields[i].
  const std::vector<std::string> names = CsvFields(CsvHeader());
  ASSERT_EQ(fields.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // at() throws for a missing key, so this also requires each CSV column to be present in the
    // JSON object.
    if (object.at(names[i]).is_null()) {
      EXPECT_EQ(fields[i], "") << names[i];
    }
  }
  // Field 0 is the schema number, field 1 the time.
  EXPECT_EQ(fields[1], "2026-12-18T10:45:13.123Z");
}

TEST(ReportLine, CsvQuotesOnlyWhatNeedsIt) {
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {"keypad", "keypad"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"\"", "\"\"\"\""},
      {" blanks ", " blanks "},
  };
  for (const auto& c : cases) {
    RunRecord record = WrittenRun();
    record.host = c.text;
    const std::string line = ReportLine(record, ReportFormat::kCsv);
    // The host is the third field; the first two hold neither quote nor comma.
    const std::string prefix = "1,2026-12-18T10:45:13.123Z,";
    ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
    // The comma is compared too: without it, a field with extra text behind the expected part
    // would pass.
    EXPECT_EQ(line.compare(prefix.size(), c.field.size() + 1, c.field + ","), 0)
        << "\"" << c.text << "\" in " << line;
  }
}

TEST(ReportLine, CsvHeaderNamesTheColumns) {
  std::string expected;
  for (const ReportColumn& column : ReportColumns()) {
    // The first name gets no comma because expected is still empty then.
    expected += (expected.empty() ? "" : ",") + std::string(column.name);
  }
  EXPECT_EQ(CsvHeader(), expected + "\n");
  EXPECT_EQ(CsvFields(ReportLine(WrittenRun(), ReportFormat::kCsv)).size(), ReportColumns().size());
}

// Texts of any bytes: the CSV line reads back to the same fields, the JSON
// line parses, and both hold the text as valid UTF-8.
TEST(ReportLine, AnyTextReadsBack) {
  // A new seed each run; the trace prints it on a failure so that the same texts can be made
  // again.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Besides the CSV specials it holds a whole two-byte character (C3 B3), a byte never valid in
  // UTF-8 (FF) and the start of a three-byte one (E2 82). Bytes are drawn singly, so whole
  // characters also get torn apart.
  const std::string alphabet = "ab,\"\n\r ;\t\xC3\xB3\xFF\xE2\x82";
  for (int round = 0; round < 1000; ++round) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    RunRecord record = WrittenRun();
    record.device->program = text;
    // Doubling can join a C3 at the end with a B3 at the start into a valid character. The
    // expected value is therefore ValidUtf8(text + text), not the repaired text twice.
    record.program->header = text + text;
    const std::vector<std::string> fields = CsvFields(ReportLine(record, ReportFormat::kCsv));
    // Stops the test here, since fields[5] and fields[9] below rely on the full number of fields.
    ASSERT_EQ(fields.size(), ReportColumns().size()) << text;
    EXPECT_EQ(fields[5], ValidUtf8(text + text));
    EXPECT_EQ(fields[9], ValidUtf8(text));
    const nlohmann::json object = nlohmann::json::parse(ReportLine(record, ReportFormat::kJson));
    EXPECT_EQ(object.at("device_program"), ValidUtf8(text));
  }
}

}  // namespace
}  // namespace isp
