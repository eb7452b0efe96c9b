#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_rig.h"

namespace isp {
namespace {

std::string ComName(int n) {
  return "COM" + std::to_string(n);
}

// What a run saw of the shell when it started.
struct SeenByRun {
  std::string port;
  bool autoMode;
  bool windowEnabled;
};

// The base class and the automation each parse the arguments for themselves, since the base is
// built before any member here exists. The run's lambda holds `this`, so a rig must stay where it
// was built.
struct StartUpRig : test::ShellRig {
  explicit StartUpRig(const std::vector<std::string>& arguments, int programs = 1)
      : ShellRig(ParseCommandLine(arguments).words),
        automation(ReadAutomation(ParseCommandLine(arguments), ComName)) {
    WritePackage(programs);
    run = [this] {
      // Recorded before AllDisable below, so windowEnabled shows what the start-up did to the
      // window and not the run's own lock.
      seen.push_back({line.ChosenPort().str(), session.autoMode, window.Controls().windowEnabled});
      window.AllDisable(session.autoMode);
      session.exitCode = ExitCode::kWritten;
      return RunOutcome{ExitCode::kWritten, true, RunEnd::kCompleted};
    };
  }

  // The start-up as the program makes it.
  bool Start() {
    loaded = LoadPackage(shell);
    return StartFromCommandLine(shell, handler, automation, loaded);
  }

  Automation automation;
  std::vector<SeenByRun> seen;
  bool loaded = false;
};

TEST(StartUp, CommandLineRuns) {
  struct Case {
    std::vector<std::string> arguments;
    bool runs;
    std::string port;
    bool automatic;
    bool endRequested;
  };
  // Port numbers run from 1 to 256 here: 0 and 257 start nothing. A rejected line also drops its
  // AUTO, so the program is not asked to end and the window stays open to the operator.
  const Case cases[] = {
      {{"5"}, true, "COM5", false, false},
      {{"5", "fullauto"}, true, "COM5", true, true},
      {{"5", "AUTO"}, true, "COM5", true, true},
      {{"256", "AUTO"}, true, "COM256", true, true},
      {{"12", "AutoDefault"}, true, "COM12", true, true},
      {{"--port", "/dev/ttyUSB0", "FULLAUTO"}, true, "/dev/ttyUSB0", true, true},
      {{"--port", "/dev/ttyUSB0"}, true, "/dev/ttyUSB0", false, false},
      {{}, false, "", false, false},
      {{"257", "AUTO"}, false, "", false, false},
      {{"0", "AUTO"}, false, "", false, false},
      {{"5", "AUTO", "x"}, false, "", false, false},
      {{"5", "SOON"}, false, "", false, false},
      {{"RST"}, false, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    StartUpRig rig(c.arguments);
    EXPECT_EQ(rig.Start(), c.runs);
    EXPECT_TRUE(rig.loaded);
    ASSERT_EQ(rig.seen.size(), c.runs ? 1u : 0u);
    if (c.runs) {
      EXPECT_EQ(rig.seen[0].port, c.port);
      EXPECT_EQ(rig.seen[0].autoMode, c.automatic);
      EXPECT_EQ(rig.seen[0].windowEnabled, !c.automatic);
    }
    EXPECT_EQ(Code(rig.session.exitCode), c.runs ? 6 : 0);
    EXPECT_EQ(rig.session.endRequested, c.endRequested);
    // The command line's port serves its own run only; the window is idle.
    EXPECT_EQ(rig.line.ChosenPort().str(), "");
    EXPECT_FALSE(rig.session.autoMode);
    EXPECT_TRUE(rig.window.Controls().program);
    EXPECT_TRUE(rig.window.Controls().windowEnabled);
  }
}

// autoMode is cleared once the run is over, but autoQuit and autoDefault stay set. RST sets its
// flag although it starts no run.
TEST(StartUp, AutomationFlagsOutliveTheRun) {
  StartUpRig rig({"5", "FULLAUTODEFAULT"});
  rig.Start();
  EXPECT_TRUE(rig.session.autoQuit);
  EXPECT_TRUE(rig.session.autoDefault);
  StartUpRig rst({"rst"});
  rst.Start();
  EXPECT_TRUE(rst.session.restartArgument);
  EXPECT_FALSE(rst.session.autoQuit);
}

TEST(StartUp, WithoutAProgram) {
  struct Case {
    std::vector<std::string> arguments;
    bool endRequested;
  };
  // With a program loaded AUTO asks for the end too; without one only the FULLAUTO words do.
  const Case cases[] = {
      {{"5", "FULLAUTO"}, true},
      {{"5", "FullAutoDefault"}, true},
      {{"5", "AUTO"}, false},
      {{"5"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    StartUpRig rig(c.arguments, 0);
    EXPECT_FALSE(rig.Start());
    EXPECT_FALSE(rig.loaded);
    EXPECT_TRUE(rig.seen.empty());
    EXPECT_EQ(Code(rig.session.exitCode), 1);
    EXPECT_EQ(rig.session.endRequested, c.endRequested);
    EXPECT_EQ(rig.program.lverText, kFileReadError);
    const WindowControls& controls = rig.window.Controls();
    EXPECT_FALSE(controls.program || controls.stop || controls.manualBox || controls.noScanBox);
  }
}

TEST(StartUp, LoadsProgramOneAndListsThemAll) {
  StartUpRig rig({}, 3);
  // A choice left over from before, so that the 0 below shows the start-up resets it.
  rig.session.chosenProg = 2;
  rig.Start();
  EXPECT_EQ(rig.session.chosenProg, 0);
  EXPECT_EQ(rig.program.progIndex, 1);
  EXPECT_NE(rig.program.lverText.find("v1.01"), std::string::npos) << rig.program.lverText;
  EXPECT_EQ(rig.programs.progList.size(), 3u);
  EXPECT_TRUE(rig.window.Controls().manualBox);
}

}  // namespace
}  // namespace isp
