// The run's events and the report as a production line's script reads them:
// the real updater (--console --events json --report FILE) against the
// device simulator on a pseudo-terminal, for whole runs that end each way a
// line meets. Every event line and every report line is held against the
// schema in docs/events.schema.json, and none holds a package secret.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "package_secrets.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

constexpr int kEventsRunLimitSeconds = 240;
const std::string kSchema = ISP_EVENTS_SCHEMA;
const std::string kChecker = ISP_RECORD_CHECKER;

// What the device holds, and how the updater is started.
struct EventsCase {
  const char* name;
  std::vector<std::string> device;  // isp-devsim's options beside --type 1 and --link
  std::string updaterOptions;       // beside --port, --events and --report
  int exitCode;
  std::optional<std::string> decision;  // none: the run decided nothing
  bool written;                         // bytes were written
  std::string reportFormat = "json";
  bool window = false;
};

void PrintTo(const EventsCase& c, std::ostream* os) {
  *os << c.name;
}

// The images: the updater carries 1.06 of a keypad (type 1); the devices
// hold 1.05 of it, 1.06 itself, or a program of another type.
const char* const kOlder = "older.img";
const char* const kNewer = "newer.img";
const char* const kOtherType = "other-type.img";

const EventsCase kEventsCases[] = {
    // --yes without a keyword: "Continue ?" is asked, and --yes answers it.
    {"Written", {"--image", kOlder}, "--yes", 6, "write", true},
    {"Same", {"--image", kNewer}, "FULLAUTO", 5, "same", false, "csv"},
    {"VersionsConflict", {"--image", kOtherType}, "FULLAUTO", 3, "versions_conflict", false},
    // Every verification fails: the write passes run out, and the run ends
    // without a verified program.
    {"VerificationFails",
     {"--image", kOlder, "--fault", "verify-fail=100"},
     "FULLAUTO",
     4,
     "write",
     true},
    // The loader never answers: the device is not reached.
    {"SilentDevice",
     {"--image", kOlder, "--fault", "silence=0"},
     "FULLAUTO",
     3,
     std::nullopt,
     false},
    // The window too writes its events on stdout.
    {"WindowSame", {"--image", kNewer}, "FULLAUTO", 5, "same", false, "json", true},
};

class RunEventsOnPty : public ::testing::TestWithParam<EventsCase> {
 protected:
  void SetUp() override {
    settings_ = dir_.File("secrets.ini");
    const std::string text = SecretSettings();
    WriteAll(settings_, {text.begin(), text.end()});
    MakeImage(kOlder, 1, "1.05", 1);
    MakeImage(kNewer, 1, "1.06", 2);
    MakeImage(kOtherType, 2, "1.06", 3);
    updater_ = dir_.File("isp-updater");
    const std::string build = kPack + " build --tool " + kIsp + " -o " + updater_ + " --settings " +
                              settings_ + " " + dir_.File(kNewer);
    ASSERT_EQ(RunCommand(build, dir_).exitCode, 0) << build;
  }

  void MakeImage(const std::string& name, int type, const std::string& version, unsigned seed) {
    const std::string command = kPack + " image --class A32 --type " + std::to_string(type) +
                                " --version " + version + " --text events --seed " +
                                std::to_string(seed) + " --settings " + settings_ + " -o " +
                                dir_.File(name);
    ASSERT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
  }

  // check_records.py on `file`: its output, and whether all were valid.
  ::testing::AssertionResult Valid(const std::string& what, const std::string& file) {
    const CommandResult checked =
        RunCommand("python3 " + kChecker + " " + kSchema + " " + what + " " + file, dir_);
    if (checked.exitCode == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << " " << file << " ended " << checked.exitCode << ":\n"
           << checked.out;
  }

  ScratchDir dir_;
  std::string settings_;
  std::string updater_;
};

std::vector<nlohmann::json> EventObjects(const std::string& text) {
  std::vector<nlohmann::json> objects;
  for (const std::string& line : Lines(text)) {
    objects.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return objects;
}

TEST_P(RunEventsOnPty, EveryLineFollowsTheSchemaAndTellsTheRun) {
  const EventsCase& c = GetParam();
  const std::string port = dir_.File("port");
  std::vector<std::string> device = {"--type", "1", "--link", port, "--settings", settings_};
  for (std::string option : c.device) {
    if (option.ends_with(".img")) option = dir_.File(option);
    device.push_back(option);
  }
  DevsimProcess devsim(device);
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const std::string events = dir_.File("events.jsonl");
  const std::string report = dir_.File("report." + c.reportFormat);
  const std::string errors = dir_.File("stderr.txt");
  const std::string start = c.window ? "env QT_QPA_PLATFORM=offscreen " : "";
  const std::string command = "{ timeout " + std::to_string(kEventsRunLimitSeconds) + " " + start +
                              updater_ + (c.window ? "" : " --console") + " --settings " +
                              settings_ + " --port " + port + " --events json --report " + report +
                              " --report-format " + c.reportFormat + " " + c.updaterOptions +
                              " </dev/null >" + events + " 2>" + errors + "; }";
  const CommandResult run = RunCommand(command, dir_);
  ASSERT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
  const std::string said = ReadText(events);
  ASSERT_EQ(run.exitCode, c.exitCode) << said << ReadText(errors);

  // Standard output holds the event lines alone; the status lines went to
  // stderr.
  EXPECT_TRUE(Valid("events", events));
  EXPECT_TRUE(Valid(c.reportFormat == "csv" ? "report-csv" : "report", report));
  if (!c.window) {
    EXPECT_NE(ReadText(errors).find("Exit code " + std::to_string(c.exitCode)), std::string::npos)
        << ReadText(errors);
  }

  const std::vector<nlohmann::json> lines = EventObjects(said);
  ASSERT_FALSE(lines.empty());
  // The run's end; a wait that ran out is marked "?" on its line after it.
  const auto ended = std::find_if(lines.rbegin(), lines.rend(), [](const nlohmann::json& line) {
    return line.at("event") == "run_ended";
  });
  ASSERT_NE(ended, lines.rend()) << said;
  EXPECT_EQ(ended->at("exit_code"), c.exitCode);
  EXPECT_EQ(ended->at("port"), port);
  for (auto after = lines.rbegin(); after != ended; ++after) {
    EXPECT_EQ(after->at("event"), "outcome") << *after;
  }
  std::optional<std::string> decision;
  std::optional<std::uint64_t> bytesWritten;
  bool entryStep = false;
  bool programSaid = false;
  for (const nlohmann::json& line : lines) {
    const std::string event = line.at("event");
    if (event == "decision") decision = line.at("decision");
    if (event == "tally") bytesWritten = line.at("bytes_written");
    if (event == "step" && line.at("kind") == "entry") entryStep = true;
    if (event == "program") {
      programSaid = true;
      EXPECT_EQ(line.at("number"), 1);
      EXPECT_EQ(line.at("device_type"), 1);
    }
    if (event == "device") {
      EXPECT_FALSE(line.at("loader_version").is_null()) << line;
      const std::string held = c.device[1] == kOlder ? "1.05" : "1.06";
      EXPECT_NE(line.at("program").get<std::string>().find(held), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(entryStep);
  EXPECT_TRUE(programSaid);
  EXPECT_EQ(decision, c.decision);
  ASSERT_TRUE(bytesWritten);
  EXPECT_EQ(*bytesWritten > 0, c.written);

  if (c.name == std::string("Written")) {
    bool continueAnswered = false;
    for (const nlohmann::json& line : lines) {
      if (line.at("event") == "question" && line.at("text") == "Continue ?") {
        continueAnswered = line.at("answer") == "yes" && line.at("answered_by") == "yes_option";
      }
    }
    EXPECT_TRUE(continueAnswered) << said;
  }

  const std::vector<std::string> reportLines = Lines(ReadText(report));
  ASSERT_EQ(reportLines.size(), c.reportFormat == "csv" ? 2u : 1u) << ReadText(report);
  if (c.reportFormat == "json") {
    const nlohmann::json line = nlohmann::json::parse(reportLines[0]);
    EXPECT_EQ(line.at("exit_code"), c.exitCode);
    EXPECT_EQ(line.at("port"), port);
    EXPECT_EQ(line.at("bytes_written"), *bytesWritten);
    EXPECT_EQ(line.at("entry_ms").is_null(), false);
    EXPECT_EQ(line.at("write_ms").is_null(), !c.written);
    EXPECT_EQ(line.at("verify_ms").is_null(), !c.written);
    EXPECT_EQ(line.at("yes_answers"), c.name == std::string("Written") ? 1 : 0);
    if (c.decision) {
      EXPECT_EQ(line.at("decision"), *c.decision);
    }
  }

  for (const auto& [name, needle] : SecretNeedles()) {
    EXPECT_EQ(said.find(needle), std::string::npos) << name << " in the events";
    EXPECT_EQ(ReadText(report).find(needle), std::string::npos) << name << " in the report";
  }
}

INSTANTIATE_TEST_SUITE_P(Updater, RunEventsOnPty, ::testing::ValuesIn(kEventsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::e2e
