// Each run's record gathered from the run's events: its facts, its phases'
// durations on the host's clock, its tally and the Yes answers it used.
#include "record/run_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace isp {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

class RunRecorderTest : public ::testing::Test {
 protected:
  RunRecorder recorder{{[this] { return tick; }, [] { return system_clock::time_point{}; }},
                       "line-3",
                       [this](const RunRecord& record) { records.push_back(record); }};
  std::uint32_t tick = 0;
  std::vector<RunRecord> records;

  void StepAt(std::uint32_t at, StepKind kind) {
    tick = at;
    recorder.StepBegun(kind, "");
  }
  std::optional<std::uint32_t> Phase(const RunRecord& r, ReportPhase phase) {
    return r.phaseMs[static_cast<std::size_t>(phase)];
  }
};

TEST_F(RunRecorderTest, PhasesAddTheirStepsUpToTheNextStepOrTheEnd) {
  recorder.PortInUse("/dev/ttyUSB0");
  StepAt(100, StepKind::kInstruction);
  StepAt(150, StepKind::kEntry);
  StepAt(1150, StepKind::kLoaderVersion);
  StepAt(1200, StepKind::kComparison);  // the first pass
  StepAt(1500, StepKind::kComparison);  // a second one
  StepAt(1900, StepKind::kErase);
  StepAt(2900, StepKind::kBlankCheck);  // counts to the erase it checks
  StepAt(3000, StepKind::kProgramming);
  recorder.Progress(1, 2);  // no step of its own
  StepAt(7000, StepKind::kVerification);
  StepAt(9000, StepKind::kRestart);
  tick = 9500;
  recorder.RunEnded(ExitCode::kWritten);

  ASSERT_EQ(records.size(), 1u);
  const RunRecord& r = records[0];
  EXPECT_EQ(Phase(r, ReportPhase::kEntry), 1000u);
  EXPECT_EQ(Phase(r, ReportPhase::kComparison), 700u);
  EXPECT_EQ(Phase(r, ReportPhase::kErase), 1100u);
  EXPECT_EQ(Phase(r, ReportPhase::kWrite), 4000u);
  EXPECT_EQ(Phase(r, ReportPhase::kVerify), 2000u);
  EXPECT_EQ(r.port, "/dev/ttyUSB0");
  EXPECT_EQ(r.host, "line-3");
  EXPECT_EQ(r.exitCode, ExitCode::kWritten);
  EXPECT_EQ(r.time, "1970-01-01T00:00:00.000Z");
}

// The last step of a run lasts to its end; a phase not reached stays
// absent, also one whose step took no time at all (it was reached: 0).
TEST_F(RunRecorderTest, UnreachedPhasesStayAbsent) {
  StepAt(0, StepKind::kEntry);
  StepAt(0, StepKind::kLoaderVersion);
  tick = 4000;
  recorder.RunEnded(ExitCode::kNothingWritten);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Phase(records[0], ReportPhase::kEntry), 0u);
  for (ReportPhase absent :
       {ReportPhase::kComparison, ReportPhase::kErase, ReportPhase::kWrite, ReportPhase::kVerify}) {
    EXPECT_FALSE(Phase(records[0], absent)) << static_cast<int>(absent);
  }
}

// The host's clock wraps at 2^32 ms: a step across the wrap is as long as
// it was.
TEST_F(RunRecorderTest, StepAcrossTheClocksWrap) {
  StepAt(0xFFFFFF00u, StepKind::kProgramming);
  tick = 0x100;
  recorder.RunEnded(ExitCode::kNotCompleted);
  EXPECT_EQ(Phase(records.at(0), ReportPhase::kWrite), 0x200u);
}

// Several runs of one process: each gets a record of its own, with nothing
// of the run before it.
TEST_F(RunRecorderTest, EachRunStartsAfresh) {
  recorder.PortInUse("COM5");
  recorder.ProgramLoaded({1, "1.06", 1, "LCD keypad"});
  recorder.DeviceIdentified({1, "LCD keypad", "1.06", "1.05"});
  recorder.DecisionTaken(RunDecision::kWrite);
  recorder.QuestionAnswered(
      {QuestionKind::kConfirmation, "Continue ?", "yes", Answerer::kOperator});
  recorder.QuestionAnswered(
      {QuestionKind::kConfirmation, "Error - try again ?", "yes", Answerer::kYesOption});
  recorder.QuestionAnswered(
      {QuestionKind::kConfirmation, "Error - try again ?", "no", Answerer::kEndRequest});
  recorder.QuestionAnswered({QuestionKind::kChoice, "Choose program", "yes", Answerer::kOperator});
  recorder.RunTallied({4096, 7});
  StepAt(10, StepKind::kProgramming);
  recorder.RunEnded(ExitCode::kWritten);
  recorder.RunEnded(ExitCode::kPortFailed);

  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].yesAnswers, 2u) << "every Yes, whoever gave it; no choice's item";
  EXPECT_EQ(records[0].tally.bytesWritten, 4096u);
  EXPECT_EQ(records[0].tally.commandRetries, 7u);
  EXPECT_EQ(records[0].decision, RunDecision::kWrite);
  ASSERT_TRUE(records[0].device);
  EXPECT_EQ(records[0].device->loaderVersion, "1.06");

  const RunRecord& second = records[1];
  EXPECT_EQ(second.port, "");
  EXPECT_FALSE(second.program);
  EXPECT_FALSE(second.device);
  EXPECT_FALSE(second.decision);
  EXPECT_EQ(second.yesAnswers, 0u);
  EXPECT_EQ(second.tally.bytesWritten, 0u);
  EXPECT_FALSE(Phase(second, ReportPhase::kWrite));
}

TEST(UtcStamp, CalendarEdges) {
  using namespace std::chrono;
  const struct {
    sys_days day;
    milliseconds time;
    const char* stamp;
  } cases[] = {
      {sys_days{1970y / January / 1}, milliseconds{0}, "1970-01-01T00:00:00.000Z"},
      {sys_days{2024y / February / 29}, hours{23} + minutes{59} + seconds{59} + milliseconds{999},
       "2024-02-29T23:59:59.999Z"},
      {sys_days{2026y / December / 18}, hours{10} + minutes{45} + milliseconds{13123},
       "2026-12-18T10:45:13.123Z"},
      {sys_days{2100y / March / 1}, milliseconds{1}, "2100-03-01T00:00:00.001Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtcStamp(time_point_cast<system_clock::duration>(c.day + c.time)), c.stamp);
  }
}

}  // namespace
}  // namespace isp
