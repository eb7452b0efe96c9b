/*
 * Clicks the program button with a fake run in place of the real one, and checks which programs
 * are tried and what state the click leaves behind. The handler calls the rig's run function once
 * for each attempt; FakeRuns answers with an outcome that a test can change through play, and
 * records what it saw. The handler decides from that outcome whether to try the next program, keep
 * the port or end the application. Rig and fake share the session, window and run control, so each
 * case builds a new pair.
 */
#include "shell/program_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell_rig.h"

namespace isp {
namespace {

// A stand-in for the programming run that returns what a run would: it
// clears the run control and starts as the run does (AllDisable), loads the
// program of ProgIndex (or the chosen one), and by default ends as a run
// whose device never answered: exit code 3 and a wait that ran out. `play`
// then changes what run number `index` (1, 2, ...) returns; a Stop during
// the run makes it a stopped run, as the run control tells the run.
struct FakeRuns {
  explicit FakeRuns(test::ShellRig& rig, int programs) : rig(rig), programs(programs) {
    // The rig keeps a pointer to this object, so a FakeRuns must stay in place and alive for as
    // long as the rig can be clicked.
    rig.run = [this] { return Run(); };
  }

  RunOutcome Run() {
    // A chosen program (not 0) marks the outcome as chosen by hand, which keeps the handler from
    // going on to the next program.
    const bool byHand = rig.session.chosenProg != 0;
    if (loaded.size() >= kMostRuns) {
      ADD_FAILURE() << "the loop over the programs does not end";
      // Returning kStopped ends the handler's loop, so a mistake there fails the test instead of
      // hanging it.
      return {rig.session.exitCode, false, RunEnd::kStopped, byHand};
    }
    // A Stop left from before this run must not count against it.
    rig.link.control().ClearForRun();
    rig.window.AllDisable(rig.session.autoMode);
    if (byHand) rig.program.progIndex = rig.session.chosenProg;
    if (rig.program.progIndex > programs) {
      // Passes on the exit code of the run before and records nothing. With two programs, runs 1
      // and 2 end with code 3, the third call ends here, and the click still ends with 3.
      return {rig.session.exitCode, false, RunEnd::kNoSuchProgram, byHand};
    }
    loaded.push_back(rig.program.progIndex);
    RunOutcome outcome{ExitCode::kNothingWritten, false, RunEnd::kWaitRanOut, byHand};
    // Taken after AllDisable, so this is what the user can operate while a run is going on.
    duringRun.push_back(rig.window.Controls());
    closeDuringRun.push_back(rig.handler.FormClose());
    // The program is already in loaded, so its size is this run's number, counted from 1.
    if (play) play(static_cast<int>(loaded.size()), outcome);
    // Comes after play, so a Stop clicked inside play wins over whatever reason play has set.
    if (rig.link.control().Stopped()) outcome.why = RunEnd::kStopped;
    rig.link.control().ClearForRun();
    // The handler's click and the next call's "no such program" outcome both rely on the session
    // holding the latest exit code.
    rig.session.exitCode = outcome.exitCode;
    return outcome;
  }

  // More than the three programs of the largest package here, so only a loop that does not end
  // gets this far.
  static constexpr std::size_t kMostRuns = 10;

  test::ShellRig& rig;
  int programs;
  std::function<void(int, RunOutcome&)> play;
  std::vector<int> loaded;  // the program each run loaded
  std::vector<WindowControls> duringRun;
  std::vector<bool> closeDuringRun;
};

// The loop over the programs and the "?" of a run that ended in a timed
// wait; a run that ends before it waits (no such program, a cancelled
// choice) leaves the mark of the run before it.
TEST(ProgramHandler, LoopOverThePrograms) {
  struct Case {
    const char* name;
    int programs;
    std::function<void(test::ShellRig&, int, RunOutcome&)> play;
    std::vector<int> loaded;
    int exitCode;
    bool questionMark;
  };
  const Case cases[] = {
      {"only the third program enters the device",
       3,
       [](test::ShellRig&, int run, RunOutcome& o) {
         // Runs 1 and 2 keep the default outcome, exit code 3 without contact, and so lead on to
         // the next program.
         if (run == 3) o = {ExitCode::kWritten, true, RunEnd::kCompleted};
       },
       {1, 2, 3},
       6,
       false},
      {"the programs run out", 2, nullptr, {1, 2}, 3, true},
      {"the package has no program of number 1", 0, nullptr, {}, 3, false},
      {"Stop ends the loop",
       3,
       [](test::ShellRig& r, int, RunOutcome&) { r.handler.IstopClick(); },
       {1},
       3,
       false},
      {"the loader answered",
       3,
       [](test::ShellRig&, int, RunOutcome& o) { o.loaderReached = true; },
       {1},
       3,
       true},
      {"an exit code other than 3",
       3,
       [](test::ShellRig&, int, RunOutcome& o) {
         o = {ExitCode::kPortFailed, false, RunEnd::kPortNotOpened};
       },
       {1},
       2,
       false},
      {"the port does not open for the second program",
       3,
       [](test::ShellRig&, int run, RunOutcome& o) {
         // The second run never waited, so the "?" of the first run's wait stays, while the exit
         // code is the second run's.
         if (run == 2) o = {ExitCode::kPortFailed, false, RunEnd::kPortNotOpened};
       },
       {1, 2},
       2,
       true},
      {"a program chosen by hand",
       3,
       [](test::ShellRig&, int, RunOutcome& o) { o.programChosenByHand = true; },
       {1},
       3,
       true},
      {"no usable program",
       3,
       [](test::ShellRig&, int, RunOutcome& o) {
         o = {ExitCode::kNoProgram, false, RunEnd::kNoUsableProgram};
       },
       {1},
       1,
       false},
      {"a bound ended the second program's run",
       3,
       [](test::ShellRig&, int run, RunOutcome& o) {
         // The last run reached the device and ended at a bound, so no "?" is expected, although
         // run 1 had waited in vain.
         if (run == 2) o = {ExitCode::kNotCompleted, true, RunEnd::kBound};
       },
       {1, 2},
       4,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ShellRig rig;
    FakeRuns runs(rig, c.programs);
    // A case without a play function must leave runs.play empty: a wrapper around an empty
    // std::function would throw when called.
    if (c.play) runs.play = [&](int run, RunOutcome& o) { c.play(rig, run, o); };
    rig.window.AllEnable();
    rig.handler.IprogramClick();
    EXPECT_EQ(runs.loaded, c.loaded);
    EXPECT_EQ(Code(rig.session.exitCode), c.exitCode);
    const auto words = rig.events.Words();
    // The mark counts only as the last word; the check for an empty list comes first because
    // back() needs an element.
    EXPECT_EQ(!words.empty() && words.back() == "?", c.questionMark);
  }
}

// The next click keeps the port only after an outcome that reached the
// device (exit codes 4, 5 and 6) and was neither stopped nor cancelled.
TEST(ProgramHandler, IdleAgainKeepsThePortOnlyAfterReachingTheDevice) {
  struct Case {
    ExitCode exitCode;
    RunEnd why;
    bool portKept;
  };
  // The last three rows have exit codes that alone would keep the port; the reason for the end
  // overrules them.
  const Case cases[] = {
      {ExitCode::kNoRun, RunEnd::kFailed, false},
      {ExitCode::kNoProgram, RunEnd::kNoUsableProgram, false},
      {ExitCode::kPortFailed, RunEnd::kPortNotOpened, false},
      {ExitCode::kNothingWritten, RunEnd::kWaitRanOut, false},
      {ExitCode::kNotCompleted, RunEnd::kFailed, true},
      {ExitCode::kSame, RunEnd::kCompleted, true},
      {ExitCode::kWritten, RunEnd::kCompleted, true},
      {ExitCode::kWritten, RunEnd::kStopped, false},
      {ExitCode::kNotCompleted, RunEnd::kStopped, false},
      {ExitCode::kSame, RunEnd::kChoiceCancelled, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "exit " << c.exitCode << " why " << static_cast<int>(c.why));
    test::ShellRig rig;
    FakeRuns runs(rig, 1);
    runs.play = [&](int, RunOutcome& o) {
      o = {c.exitCode, DeviceReached(c.exitCode), c.why};
      // Done inside the run, so the port and its caption exist only from then on and the handler
      // has to decide about them afterwards.
      rig.line.SetChosenPort("COM3");
      rig.window.PortInUse("COM3");
    };
    rig.handler.IprogramClick();
    EXPECT_EQ(rig.line.ChosenPort().str(), c.portKept ? "COM3" : "");
    EXPECT_EQ(rig.window.PortPanel(), c.portKept ? " COM3" : " ");
  }
}

TEST(ProgramHandler, ChosenProgramIsLoadedInsteadOfTheNext) {
  test::ShellRig rig;
  FakeRuns runs(rig, 3);
  rig.session.chosenProg = 2;
  rig.handler.IprogramClick();
  // The default outcome would lead on to program 3; a choice made by hand ends the loop after its
  // one run.
  EXPECT_EQ(runs.loaded, std::vector<int>{2});
}

TEST(ProgramHandler, ClickEndsIdleWithThePortClosed) {
  test::ShellRig rig;
  FakeRuns runs(rig, 1);
  rig.window.AllEnable();
  rig.line.SetChosenPort("COM1");
  runs.play = [&](int, RunOutcome& o) {
    rig.line.RSinit(1, 'N');
    o = {ExitCode::kSame, true, RunEnd::kCompleted};
  };
  rig.handler.IprogramClick();
  // The port is closed, yet its name stays chosen: the next click can reopen it without a search.
  EXPECT_FALSE(rig.port.IsOpen());
  // Compares the whole struct, so each control not named here must have its default value.
  EXPECT_EQ(rig.window.Controls(), (WindowControls{.program = true, .noScanBox = true}));
  EXPECT_EQ(rig.line.ChosenPort().str(), "COM1");  // the device was reached
  // ASSERT, because the lines below read element 0.
  ASSERT_EQ(runs.duringRun.size(), 1u);
  EXPECT_FALSE(runs.duringRun[0].taskbarButton);
  EXPECT_TRUE(runs.duringRun[0].stop);
  EXPECT_TRUE(rig.window.Controls().taskbarButton);
  EXPECT_TRUE(rig.window.CloseAllowed());
}

TEST(ProgramHandler, ClosingIsRefusedDuringEveryRun) {
  for (const bool automatic : {false, true}) {
    test::ShellRig rig;
    // Two programs with the default outcome make two runs, so closing is tried in the first and in
    // the second.
    FakeRuns runs(rig, 2);
    rig.session.autoMode = automatic;
    rig.handler.IprogramClick();
    EXPECT_EQ(runs.closeDuringRun, (std::vector<bool>{false, false})) << automatic;
    EXPECT_TRUE(rig.handler.FormClose());
  }
}

TEST(ProgramHandler, EveryClickMakesAFreshChallenge) {
  test::ShellRig rig;
  FakeRuns runs(rig, 1);
  rig.handler.IprogramClick();
  // A copy, since the second click replaces the session's challenge.
  const ShortStr first = rig.session.runChallenge;
  rig.handler.IprogramClick();
  EXPECT_EQ(first.size(), ProgramHandler::kChallengeLength);
  EXPECT_EQ(rig.session.runChallenge.size(), ProgramHandler::kChallengeLength);
  EXPECT_NE(rig.session.runChallenge, first);
}

TEST(ProgramHandler, AutomationEndsTheProgram) {
  struct Case {
    const char* name;
    bool autoQuit;
    bool contact;
    RunEnd why;
    bool endRequested;
  };
  // Without autoQuit only a normal end closes the application; with it a failure does so too,
  // whether or not the device was reached.
  const Case cases[] = {
      {"a normal end in automation", false, true, RunEnd::kCompleted, true},
      {"FULLAUTO after reaching the device", true, true, RunEnd::kFailed, true},
      {"FULLAUTO after a failure before the device", true, false, RunEnd::kWaitRanOut, true},
      {"AUTO after a failure", false, true, RunEnd::kFailed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ShellRig rig;
    FakeRuns runs(rig, 1);
    runs.play = [&](int, RunOutcome& o) {
      o = {c.contact ? ExitCode::kNotCompleted : ExitCode::kNothingWritten, c.contact, c.why};
    };
    rig.session.autoMode = true;
    rig.session.autoQuit = c.autoQuit;
    // Disabled beforehand, so the check below shows that the click enabled the window again.
    rig.window.DisableWindow();
    rig.handler.IprogramClick();
    EXPECT_EQ(rig.session.endRequested, c.endRequested);
    // Automation is over after one click even where the application stays open, so the next click
    // is an ordinary one.
    EXPECT_FALSE(rig.session.autoMode);
    EXPECT_TRUE(rig.window.Controls().windowEnabled);
    ASSERT_EQ(runs.duringRun.size(), 1u);
    EXPECT_FALSE(runs.duringRun[0].stop);  // an automatic run offers no Stop
  }
}

}  // namespace
}  // namespace isp
