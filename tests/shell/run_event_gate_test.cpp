#include "shell/run_event_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/recording_events.h"

namespace isp {
namespace {

// Everything a run reports, as a run that looks for a device reports it.
void LookingRun(RunEvents& events) {
  events.Cleared();
  events.PortInUse("COM3");
  events.StepBegun(StepKind::kEntry, "Starting ISP mode");
  events.Progress(40, 100);
}

// The facts a run learns on its way, as a run that reached a device tells them.
void FactsOfARun(RunEvents& events) {
  events.ProgramLoaded({1, "1.06 keypad", 1, "LCD keypad"});
  events.DeviceIdentified({1, "LCD keypad", "1.06", "1.05 keypad"});
  events.DecisionTaken(RunDecision::kWrite);
  events.QuestionAnswered({QuestionKind::kConfirmation, "Continue ?", "yes", Answerer::kYesOption});
  events.RunTallied({4096, 2});
}

// Every kind of event goes through, the facts of a run as well.
TEST(RunEventGate, OpenPassesEverythingAtOnce) {
  RunEventGate gate;
  testkit::RecordingEvents behind;
  gate.Add(behind);
  LookingRun(gate);
  gate.Outcome(Verdict::kOk, "ok");
  FactsOfARun(gate);
  gate.RunEnded(ExitCode::kWritten);
  EXPECT_EQ(behind.programs.size(), 1u);
  EXPECT_EQ(behind.devices.size(), 1u);
  EXPECT_EQ(behind.decisions, std::vector<RunDecision>{RunDecision::kWrite});
  EXPECT_EQ(behind.answered.size(), 1u);
  EXPECT_EQ(behind.tallies.size(), 1u);
  EXPECT_EQ(behind.cleared, 1);
  EXPECT_EQ(behind.ports, std::vector<std::string>{"COM3"});
  EXPECT_EQ(behind.Words(), std::vector<std::string>{"ok"});
  EXPECT_EQ(behind.progress.size(), 1u);
  EXPECT_EQ(behind.exitCodes, std::vector<int>{6});
}

// A run that reached nothing leaves nothing; the one that reaches a device
// shows all of its events, in order, after the opening's own hook.
TEST(RunEventGate, HoldsUntilTheLoaderAnswers) {
  RunEventGate gate;
  testkit::RecordingEvents behind;
  gate.Add(behind);
  std::vector<std::string> seen;
  gate.onOpen = [&] { seen.push_back("opened with " + std::to_string(behind.lines.size())); };

  gate.Hold();
  LookingRun(gate);
  FactsOfARun(gate);
  gate.Outcome(Verdict::kNone, "?");
  gate.RunEnded(ExitCode::kNothingWritten);
  gate.Drop();
  EXPECT_TRUE(behind.lines.empty());
  EXPECT_TRUE(behind.programs.empty());
  EXPECT_TRUE(behind.tallies.empty());
  EXPECT_EQ(behind.cleared, 0);
  EXPECT_TRUE(behind.exitCodes.empty());

  gate.Hold();
  LookingRun(gate);
  gate.LoaderReached();
  EXPECT_FALSE(gate.Holding());
  EXPECT_EQ(seen, std::vector<std::string>{"opened with 0"});
  gate.Outcome(Verdict::kOk, "ok");
  gate.StepBegun(StepKind::kRestart, "Restarting");
  gate.RunEnded(ExitCode::kSame);
  EXPECT_EQ(behind.Texts(), (std::vector<std::string>{"Starting ISP mode", "Restarting"}));
  EXPECT_EQ(behind.lines[0].words, std::vector<std::string>{"ok"});
  EXPECT_EQ(behind.ports, std::vector<std::string>{"COM3"});
  EXPECT_EQ(behind.progress.size(), 1u);
  EXPECT_EQ(behind.loaderReached, 1);
  EXPECT_EQ(behind.exitCodes, std::vector<int>{5});
  // A second answer of the same run (its pass after an ISP-module update) opens nothing again.
  gate.LoaderReached();
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace isp
