#include "console/console_front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "shell_rig.h"

namespace isp {
namespace {

std::string ComName(int n) {
  return "COM" + std::to_string(n);
}

// The console's session around a stand-in run that reaches the device and
// ends with `exitCode` (or stopped, when it was), clearing the run control
// and moving it through the phases as a run does.
struct ConsoleRig : test::ShellRig {
  ConsoleRig(const std::vector<std::string>& arguments, int programs, int exitCode = 6)
      : ShellRig(ParseCommandLine(arguments).words),
        automation(ReadAutomation(ParseCommandLine(arguments), ComName)) {
    WritePackage(programs);
    run = [this, exitCode] {
      portsAtRun.push_back(line.ChosenPort().str());
      link.control().ClearForRun();
      window.AllDisable(session.autoMode);
      link.control().EnterPhase(RunPhase::kBeforeWriting);
      if (duringRun) duringRun();
      events.StepBegun(StepKind::kEntry, "Starting ISP mode");
      session.exitCode = static_cast<ExitCode>(exitCode);
      const RunEnd why = link.control().Stopped() ? RunEnd::kStopped : RunEnd::kCompleted;
      link.control().EnterPhase(RunPhase::kIdle);
      link.control().ClearForRun();
      return RunOutcome{session.exitCode, true, why};
    };
  }
  int Run() { return Code(RunConsole(shell, handler, automation, portDialog, status, out)); }

  Automation automation;
  std::ostringstream out;
  ConsoleStatus status{out, {false, 80}};
  std::vector<std::string> portsAtRun;  // the chosen port at the start of each run
  std::function<void()> duringRun;
  bool portDialog = false;
};

TEST(ConsoleFrontEnd, OneRunThenTheExitCode) {
  struct Case {
    std::vector<std::string> arguments;
    int programs;
    int runs;
    std::string port;  // chosen at the start of the run
    int exitCode;
  };
  const Case cases[] = {
      {{"5", "FULLAUTO"}, 1, 1, "COM5", 5},
      {{"5"}, 1, 1, "COM5", 5},
      // No run asked for: one run as a click on Program makes, which asks for the port.
      {{}, 1, 1, "", 5},
      {{"5", "AUTO", "x"}, 1, 1, "", 5},
      {{"5", "FULLAUTO"}, 0, 0, "", 1},
      {{"5", "AUTO"}, 0, 0, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ConsoleRig rig(c.arguments, c.programs, 5);
    EXPECT_EQ(rig.Run(), c.exitCode);
    ASSERT_EQ(rig.portsAtRun.size(), static_cast<std::size_t>(c.runs));
    if (c.runs == 1) {
      EXPECT_EQ(rig.portsAtRun[0], c.port);
    }
    const std::string last = "Exit code " + std::to_string(c.exitCode) + ": " +
                             std::string(Meaning(static_cast<ExitCode>(c.exitCode))) + "\n";
    ASSERT_GE(rig.out.str().size(), last.size());
    EXPECT_EQ(rig.out.str().substr(rig.out.str().size() - last.size()), last);
  }
}

TEST(ConsoleFrontEnd, ShowsTheProgramCarried) {
  ConsoleRig rig({"--port", "/dev/pts/1", "AUTO"}, 2);
  rig.Run();
  EXPECT_EQ(rig.out.str().rfind("panel M02\n v1.01 2026-05-06\n", 0), 0u) << rig.out.str();

  ConsoleRig empty({}, 0);
  empty.Run();
  EXPECT_EQ(empty.out.str(), "File read error\nExit code 1: no usable program\n");
}

// Scanning test-opens every port, which raises its modem lines: only when
// somebody will choose from the list.
TEST(ConsoleFrontEnd, ScansThePortsOnlyForTheDialog) {
  for (const bool portDialog : {false, true}) {
    SCOPED_TRACE(portDialog);
    ConsoleRig rig({}, 1);
    rig.port.ports = {"COM2", "COM1"};
    rig.port.busy = {"COM2"};
    rig.portDialog = portDialog;
    std::vector<bool> offered;
    rig.duringRun = [&] {
      for (int i = 1; i <= rig.ports.PortCount(); ++i) offered.push_back(rig.ports.Enabled(i));
    };
    rig.Run();
    EXPECT_EQ(offered, portDialog ? (std::vector<bool>{true, false}) : std::vector<bool>{});
    EXPECT_EQ(rig.port.opens.size(), portDialog ? 2u : 0u);
  }
}

// Ctrl+C, SIGTERM and SIGHUP alike: a run is stopped only before it begins
// writing; from the write cycle (the window disabled) or the restart command
// on, it goes on to its end. The program ends after the run either way.
TEST(ConsoleFrontEnd, EndRequestStopsARunOnlyBeforeItWrites) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(ConsoleRig&)> reachPhase;
    bool stopped;
  };
  const Case cases[] = {
      {"a run by the operator", {"5"}, [](ConsoleRig&) {}, true},
      {"an automatic run", {"5", "AUTO"}, [](ConsoleRig&) {}, true},
      {"the write cycle",
       {"5", "AUTO"},
       [](ConsoleRig& rig) {
         rig.link.control().EnterPhase(RunPhase::kWriting);
         rig.window.AllDisable(true);
         rig.window.DisableWindow();
       },
       false},
      {"the end sequence",
       {"5"},
       [](ConsoleRig& rig) { rig.link.control().EnterPhase(RunPhase::kEndSequence); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleRig rig(c.arguments, 1);
    std::ostringstream err;
    bool stopFlag = false;
    rig.duringRun = [&] {
      c.reachPhase(rig);
      ConsoleEndRequest(rig.shell, rig.handler, err);
      stopFlag = rig.link.control().Stopped();
    };
    rig.Run();
    EXPECT_EQ(stopFlag, c.stopped);
    EXPECT_TRUE(rig.session.endRequested);
    EXPECT_NE(err.str(), "");
  }
}

TEST(ConsoleFrontEnd, EndRequestOutsideARunOnlyAsksToEnd) {
  ConsoleRig rig({}, 1);
  std::ostringstream err;
  ConsoleEndRequest(rig.shell, rig.handler, err);
  EXPECT_TRUE(rig.session.endRequested);
  EXPECT_FALSE(rig.link.control().Stopped());
  // The session then makes no run of its own.
  rig.Run();
  EXPECT_TRUE(rig.portsAtRun.empty());
}

}  // namespace
}  // namespace isp
