#include "shell/program_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell_rig.h"

namespace isp {
namespace {

// A stand-in for the programming run that has its effects on the state the
// Program handler reads: it starts as the run does (AllDisable), loads the
// program of ProgIndex (or the chosen one), and by default ends as a run
// whose device never answered: exit code 3 and a wait that ran out. `play`
// then changes what run number `index` (1, 2, ...) ends with.
struct FakeRuns {
  explicit FakeRuns(test::ShellRig& rig, int programs) : rig(rig), programs(programs) {
    rig.run = [this] { Run(); };
  }

  void Run() {
    if (loaded.size() >= kMostRuns) {
      ADD_FAILURE() << "the loop over the programs does not end";
      rig.link.control().Stop();
      return;
    }
    rig.window.AllDisable(rig.session.autoMode);
    rig.session.contactFlag = false;
    if (rig.session.chosenProg != 0) rig.program.progIndex = rig.session.chosenProg;
    if (rig.program.progIndex > programs) {
      rig.program.progIndex = 0;
      return;
    }
    loaded.push_back(rig.program.progIndex);
    rig.program.devType = 2;
    rig.session.exitCode = ExitCode::kNothingWritten;
    rig.link.control().Arm(1);
    duringRun.push_back(rig.window.Controls());
    closeDuringRun.push_back(rig.handler.FormClose());
    if (play) play(static_cast<int>(loaded.size()));
  }

  static constexpr std::size_t kMostRuns = 10;

  test::ShellRig& rig;
  int programs;
  std::function<void(int)> play;
  std::vector<int> loaded;  // the program each run loaded
  std::vector<WindowControls> duringRun;
  std::vector<bool> closeDuringRun;
};

TEST(ProgramHandler, LoopOverThePrograms) {
  struct Case {
    const char* name;
    int programs;
    std::function<void(test::ShellRig&, int)> play;
    std::vector<int> loaded;
    int exitCode;
    bool questionMark;
  };
  const Case cases[] = {
      {"only the third program enters the device",
       3,
       [](test::ShellRig& r, int run) {
         if (run != 3) return;
         r.session.contactFlag = true;
         r.session.exitCode = ExitCode::kWritten;
         r.link.control().Disarm();
       },
       {1, 2, 3},
       6,
       false},
      {"the programs run out", 2, nullptr, {1, 2}, 3, true},
      {"the package has no program of number 1", 0, nullptr, {}, 3, false},
      {"Stop ends the loop",
       3,
       [](test::ShellRig& r, int) { r.handler.IstopClick(); },
       {1},
       3,
       false},
      {"the loader answered",
       3,
       [](test::ShellRig& r, int) { r.session.contactFlag = true; },
       {1},
       3,
       true},
      {"an exit code other than 3",
       3,
       [](test::ShellRig& r, int) {
         r.session.exitCode = ExitCode::kPortFailed;
         r.link.control().Disarm();
       },
       {1},
       2,
       false},
      {"a program chosen by hand",
       3,
       [](test::ShellRig& r, int) { r.session.chosenProg = 2; },
       {1},
       3,
       true},
      {"no usable program",
       3,
       [](test::ShellRig& r, int) {
         r.program.devType = 0;
         r.session.exitCode = ExitCode::kNoProgram;
         r.link.control().Disarm();
       },
       {1},
       1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ShellRig rig;
    FakeRuns runs(rig, c.programs);
    if (c.play) runs.play = [&](int run) { c.play(rig, run); };
    rig.window.AllEnable();
    rig.handler.IprogramClick();
    EXPECT_EQ(runs.loaded, c.loaded);
    EXPECT_EQ(Code(rig.session.exitCode), c.exitCode);
    const auto words = rig.events.Words();
    EXPECT_EQ(!words.empty() && words.back() == "?", c.questionMark);
  }
}

TEST(ProgramHandler, ChosenProgramIsLoadedInsteadOfTheNext) {
  test::ShellRig rig;
  FakeRuns runs(rig, 3);
  rig.session.chosenProg = 2;
  rig.handler.IprogramClick();
  EXPECT_EQ(runs.loaded, std::vector<int>{2});
}

TEST(ProgramHandler, ClickEndsIdleWithThePortClosed) {
  test::ShellRig rig;
  FakeRuns runs(rig, 1);
  rig.window.AllEnable();
  rig.line.SetChosenPort("COM1");
  runs.play = [&](int) {
    rig.line.RSinit(1, 'N');
    rig.session.contactFlag = true;
    rig.session.exitCode = ExitCode::kSame;
  };
  rig.handler.IprogramClick();
  EXPECT_FALSE(rig.port.IsOpen());
  EXPECT_EQ(rig.window.Controls(), (WindowControls{.program = true, .noScanBox = true}));
  EXPECT_EQ(rig.line.ChosenPort().str(), "COM1");  // the device was reached
  ASSERT_EQ(runs.duringRun.size(), 1u);
  EXPECT_FALSE(runs.duringRun[0].taskbarButton);
  EXPECT_TRUE(runs.duringRun[0].stop);
  EXPECT_TRUE(rig.window.Controls().taskbarButton);
  EXPECT_TRUE(rig.window.CloseAllowed());
}

TEST(ProgramHandler, ClosingIsRefusedDuringEveryRun) {
  for (const bool automatic : {false, true}) {
    test::ShellRig rig;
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
    bool quitWhenDone;
    bool endRequested;
  };
  const Case cases[] = {
      {"a normal end in automation", false, true, true, true},
      {"FULLAUTO after reaching the device", true, true, false, true},
      {"FULLAUTO after a failure before the device", true, false, false, true},
      {"AUTO after a failure", false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ShellRig rig;
    FakeRuns runs(rig, 1);
    runs.play = [&](int) {
      rig.session.contactFlag = c.contact;
      rig.session.quitWhenDone = c.quitWhenDone;
      rig.session.exitCode = c.contact ? ExitCode::kNotCompleted : ExitCode::kNothingWritten;
    };
    rig.session.autoMode = true;
    rig.session.autoQuit = c.autoQuit;
    rig.window.DisableWindow();
    rig.handler.IprogramClick();
    EXPECT_EQ(rig.session.endRequested, c.endRequested);
    EXPECT_FALSE(rig.session.autoMode);
    EXPECT_TRUE(rig.window.Controls().windowEnabled);
    ASSERT_EQ(runs.duringRun.size(), 1u);
    EXPECT_FALSE(runs.duringRun[0].stop);  // an automatic run offers no Stop
  }
}

}  // namespace
}  // namespace isp
