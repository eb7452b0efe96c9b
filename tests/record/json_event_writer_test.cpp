// The run events as JSON lines: what a production script reading the
// updater's standard output line by line gets.
#include "record/json_event_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "record/valid_utf8.h"

namespace isp {
namespace {

// A stream that remembers what was written and how often it was flushed, so
// that a line left in a buffer shows.
class RecordingStream : public std::stringbuf {
 public:
  int flushes = 0;
  // The lines whole at each flush.
  std::vector<std::size_t> lineCountAtFlush;

 protected:
  int sync() override {
    ++flushes;
    const std::string text = str();
    lineCountAtFlush.push_back(
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    return 0;
  }
};

std::vector<nlohmann::json> Objects(const std::string& text) {
  std::vector<nlohmann::json> objects;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

TEST(JsonEventWriter, EveryEventIsOneFlushedLineWithSchemaEventAndPort) {
  RecordingStream buffer;
  std::ostream out(&buffer);
  JsonEventWriter writer(out);
  writer.Cleared();
  writer.PortInUse("/dev/ttyUSB0");
  writer.ProgramLoaded({1, "1.06 2026-12-15 keypad", 1, "LCD keypad"});
  writer.StepBegun(StepKind::kEntry, "Starting ISP mode");
  writer.Outcome(Verdict::kOk, "ok");
  writer.DeviceIdentified({1, "LCD keypad", "1.06", "1.05 2026-06-01 keypad"});
  writer.DeviceIdentified({1, "LCD keypad", std::nullopt, "unknown"});
  writer.DecisionTaken(RunDecision::kWrite);
  writer.QuestionAnswered({QuestionKind::kConfirmation, "Continue ?", "yes", Answerer::kYesOption});
  writer.StepBegun(StepKind::kProgramming, "Programming");
  writer.Progress(1, 255);
  writer.Progress(1, 255);  // the same again: not written
  writer.Progress(2, 255);
  writer.RunTallied({4096, 3});
  writer.RunEnded(ExitCode::kWritten);

  const std::vector<nlohmann::json> lines = Objects(buffer.str());
  ASSERT_EQ(lines.size(), 14u) << buffer.str();
  // Each line was complete and out when its event returned.
  ASSERT_EQ(buffer.lineCountAtFlush.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(buffer.lineCountAtFlush[i], i + 1);

  for (const nlohmann::json& line : lines) {
    EXPECT_EQ(line.at("schema"), kEventsSchemaVersion);
    EXPECT_TRUE(line.at("event").is_string());
    EXPECT_TRUE(line.contains("port"));
  }
  EXPECT_TRUE(lines[0].at("port").is_null()) << "no port before one is chosen";
  EXPECT_EQ(lines[0].at("event"), "cleared");
  EXPECT_EQ(lines[1],
            nlohmann::json::parse(R"({"schema":1,"event":"port","port":"/dev/ttyUSB0"})"));
  EXPECT_EQ(lines[2].at("number"), 1);
  EXPECT_EQ(lines[2].at("header"), "1.06 2026-12-15 keypad");
  EXPECT_EQ(lines[3].at("kind"), "entry");
  EXPECT_EQ(lines[3].at("text"), "Starting ISP mode");
  EXPECT_EQ(lines[4].at("verdict"), "ok");
  EXPECT_EQ(lines[5].at("loader_version"), "1.06");
  EXPECT_TRUE(lines[6].at("loader_version").is_null());
  EXPECT_EQ(lines[7].at("decision"), "write");
  EXPECT_EQ(lines[8].at("answered_by"), "yes_option");
  EXPECT_EQ(lines[8].at("answer"), "yes");
  EXPECT_EQ(lines[10].at("done"), 1);
  EXPECT_EQ(lines[11].at("done"), 2);
  EXPECT_EQ(lines[12].at("bytes_written"), 4096);
  EXPECT_EQ(lines[12].at("command_retries"), 3);
  EXPECT_EQ(lines[13].at("event"), "run_ended");
  EXPECT_EQ(lines[13].at("exit_code"), 6);
  EXPECT_EQ(lines[13].at("meaning"), "the program was written and verified");
  EXPECT_EQ(lines[13].at("port"), "/dev/ttyUSB0");
}

// A progress that repeats on a new step is that step's first: written.
TEST(JsonEventWriter, RepeatedProgressIsWrittenAgainOnANewStep) {
  std::ostringstream out;
  JsonEventWriter writer(out);
  writer.StepBegun(StepKind::kComparison, "Comparing");
  writer.Progress(0, 100);
  writer.StepBegun(StepKind::kVerification, "Verifying");
  writer.Progress(0, 100);
  EXPECT_EQ(Objects(out.str()).size(), 4u) << out.str();
}

// Whatever bytes a text holds (a device's description may hold any), each
// event stays one line of JSON, and a valid UTF-8 text comes back as it was.
TEST(JsonEventWriter, AnyTextStaysOneParseableLine) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 0; round < 500; ++round) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    std::ostringstream out;
    JsonEventWriter writer(out);
    writer.StepBegun(StepKind::kHardwareVersion, text);
    writer.QuestionAnswered({QuestionKind::kChoice, text, text, Answerer::kOperator});
    const std::vector<nlohmann::json> lines = Objects(out.str());
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(lines[0].at("text").get<std::string>(), ValidUtf8(text));
    EXPECT_EQ(lines[1].at("answer").get<std::string>(), ValidUtf8(text));
  }
}

// A closed output (a script that stopped reading) fails the writes, never
// the run.
TEST(JsonEventWriter, FailedStreamIsLeftAlone) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  JsonEventWriter writer(out);
  writer.StepBegun(StepKind::kEntry, "Starting ISP mode");
  writer.RunEnded(ExitCode::kNothingWritten);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace isp
