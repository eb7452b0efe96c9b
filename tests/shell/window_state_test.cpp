#include "shell/window_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "shell_rig.h"

namespace isp {
namespace {

WindowControls Controls(bool program, bool stop, bool manualBox, bool noScanBox,
                        bool windowEnabled) {
  WindowControls c;
  c.program = program;
  c.stop = stop;
  c.manualBox = manualBox;
  c.noScanBox = noScanBox;
  c.windowEnabled = windowEnabled;
  return c;
}

TEST(WindowState, StatesAroundARun) {
  struct Row {
    const char* state;
    std::function<void(test::ShellRig&)> reach;
    WindowControls controls;
  };
  const Row rows[] = {
      {"no program in the package", [](test::ShellRig& r) { r.window.AllDisable(true); },
       Controls(false, false, false, false, true)},
      {"idle with one program", [](test::ShellRig& r) { r.window.AllEnable(); },
       Controls(true, false, false, true, true)},
      {"idle with several programs",
       [](test::ShellRig& r) {
         r.programs.manualSelect = true;
         r.window.AllEnable();
       },
       Controls(true, false, true, true, true)},
      {"run started by the operator",
       [](test::ShellRig& r) {
         r.programs.manualSelect = true;
         r.window.AllEnable();
         r.window.AllDisable(false);
       },
       Controls(false, true, false, false, true)},
      {"automatic run",
       [](test::ShellRig& r) {
         r.window.AllEnable();
         r.window.DisableWindow();
         r.window.AllDisable(true);
       },
       Controls(false, false, false, false, false)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    test::ShellRig rig;
    row.reach(rig);
    EXPECT_EQ(rig.window.Controls(), row.controls);
    EXPECT_FALSE(rig.window.Controls().open);
    EXPECT_FALSE(rig.window.Controls().openShown);
  }
}

TEST(WindowState, EitherWayClearsAbortAndStop) {
  test::ShellRig rig;
  for (const bool enable : {false, true}) {
    rig.link.control().Stop();
    if (enable) {
      rig.window.AllEnable();
    } else {
      rig.window.AllDisable(false);
    }
    EXPECT_FALSE(rig.link.control().Aborted());
    EXPECT_FALSE(rig.link.control().Stopped());
  }
}

// The next run keeps its port only after an outcome that reached the device
// and was not stopped.
TEST(WindowState, IdleAgainKeepsThePortOnlyAfterReachingTheDevice) {
  struct Case {
    int exitCode;
    bool stopped;
    bool portKept;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, false},
                        {3, false, false}, {4, false, true},  {5, false, true},
                        {6, false, true},  {6, true, false},  {4, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "exit " << c.exitCode << " stopped " << c.stopped);
    test::ShellRig rig;
    rig.line.SetChosenPort("COM3");
    rig.window.PortInUse("COM3");
    rig.session.exitCode = static_cast<ExitCode>(c.exitCode);
    if (c.stopped) rig.link.control().MarkStopped();
    rig.window.AllEnable();
    EXPECT_EQ(rig.line.ChosenPort().str(), c.portKept ? "COM3" : "");
    EXPECT_EQ(rig.window.PortPanel(), c.portKept ? " COM3" : " ");
  }
}

TEST(WindowState, ClosingIsRefusedWhileARunIsInProgress) {
  test::ShellRig rig;
  EXPECT_TRUE(rig.window.CloseAllowed());
  rig.window.SetRunInProgress(true);
  // Also when no Stop is offered (an automatic run, the write cycle).
  rig.window.AllDisable(true);
  EXPECT_FALSE(rig.window.CloseAllowed());
  rig.window.SetRunInProgress(false);
  EXPECT_TRUE(rig.window.CloseAllowed());
}

}  // namespace
}  // namespace isp
