/*
 * Pins which controls the window offers when idle and during a run, and when it may be closed.
 * Each table row takes a fresh ShellRig through a short sequence of calls, and the resulting
 * controls are compared as a whole with the expected set. The order of calls matters: the run rows
 * first enable the controls, then disable them. The closing test works through the run-in-progress
 * flag instead.
 */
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
         // The argument decides about Stop: with false it stays on offer, with true, as in the
         // automatic run below, it does not.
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
    // Controls() above does not set these two fields, so they are checked by name.
    EXPECT_FALSE(rig.window.Controls().open);
    EXPECT_FALSE(rig.window.Controls().openShown);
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
