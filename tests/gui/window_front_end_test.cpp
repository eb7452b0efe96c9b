// The window over the real shell and programming run: the start-up, clicks
// and keys that reach the shell in the middle of a run, and what the window
// shows meanwhile.
#include "gui/window_front_end.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <optional>

#include "gui/modal_script.h"
#include "window_rig.h"

namespace isp {
namespace {

using test::ShowingScript;
using test::WindowRig;

// An LCD keypad's program: a silent keypad leaves its entry wait after about
// a second.
std::pair<ImageClass, HeaderFields> Keypad(const std::string& version) {
  return {ImageClass::kA32, {3, 1, version, "2026-05-06", "", kNoLanguage}};
}
// A keypad found by a speed search: when no speed is answered, the run ends
// quietly, without the application being asked to end.
std::pair<ImageClass, HeaderFields> SpeedSearchKeypad() {
  return {ImageClass::kB24, {3, 3, "1.01", "2026-05-06", "", kNoLanguage}};
}
// A device whose loader the operator starts by a service function: its entry
// waits minutes for the loader.
std::pair<ImageClass, HeaderFields> ServiceFunctionDevice() {
  return {ImageClass::kC28, {3, 2, "1.01", "2026-05-06", "", kNoLanguage}};
}

void Click(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The port dialog's answer: the first port of the list, then OK.
void ChooseFirstPort(PortDialog& dialog) {
  dialog.PortButton(1)->setChecked(true);
  Click(dialog.OkButton());
}

int StartedEntries(const WindowRig& rig) {
  const auto texts = rig.recorded.Texts();
  return static_cast<int>(std::count(texts.begin(), texts.end(), "Starting ISP mode"));
}

std::string LastLine(const StatusPanel& panel) {
  return panel.CurLine() == 0 ? "" : panel.LineText(panel.CurLine());
}

// Two programs, no device: one click tries both, ends with 3 and drops the
// port, so that the next click asks for one again.
TEST(WindowFrontEnd, ClickOnProgramTriesEveryProgramThenAsksForThePortAgain) {
  WindowRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.frontEnd.StartUp({}));
  MainWindow& window = rig.Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.ProgramButton()->Active());
  EXPECT_TRUE(window.ManualBox()->isVisible()) << "two programs";
  EXPECT_TRUE(window.VersionLabel()->text().contains("1.05")) << "program 1 is loaded";

  ShowingScript portDialog(rig.parts.portDialog,
                           {[&] { ChooseFirstPort(rig.parts.portDialog); },
                            [&] { Click(rig.parts.portDialog.CancelButton()); }});
  Click(window.ProgramButton());
  EXPECT_EQ(portDialog.Showings(), 1);
  EXPECT_EQ(StartedEntries(rig), 2) << "one run each";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_TRUE(window.ProgramButton()->Active());
  EXPECT_FALSE(window.StopButton()->Active());
  EXPECT_EQ(window.PortPanel()->text(), " ") << "the port is dropped";

  Click(window.ProgramButton());
  EXPECT_EQ(portDialog.Showings(), 2);
  EXPECT_EQ(StartedEntries(rig), 2) << "cancelled before a run";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_FALSE(rig.session.endRequested);
}

// After a click that ended with 3, "Manual program select" ticked: Cancel in
// "Choose program" ends the click at once instead of showing the dialog again
// for every program, and the window, drawn before the dialog covered it,
// shows the port of the run meanwhile.
TEST(WindowFrontEnd, CancelInChooseProgramEndsTheClick) {
  WindowRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.frontEnd.StartUp({}));
  MainWindow& window = rig.Window();
  ShowingScript portDialog(rig.parts.portDialog, {[&] { ChooseFirstPort(rig.parts.portDialog); },
                                                  [&] { ChooseFirstPort(rig.parts.portDialog); }});
  Click(window.ProgramButton());
  ASSERT_EQ(Code(rig.session.exitCode), 3);

  Click(window.ManualBox());
  ASSERT_TRUE(rig.session.manualProgramSelect);
  std::string portShown;
  ShowingScript programDialog(rig.parts.choiceDialog, {[&] {
                                EXPECT_EQ(rig.parts.choiceDialog.windowTitle(), "Choose program");
                                portShown = window.PortPanel()->text().toStdString();
                                Click(rig.parts.choiceDialog.CancelButton());
                              }});
  Click(window.ProgramButton());
  EXPECT_EQ(programDialog.Showings(), 1);
  EXPECT_EQ(portDialog.Showings(), 2);
  EXPECT_EQ(StartedEntries(rig), 2) << "no run after the cancel";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_FALSE(portShown.empty());
  EXPECT_NE(portShown, " ") << "the port of the run in the status bar";
  EXPECT_TRUE(window.ProgramButton()->Active());
  EXPECT_TRUE(window.close()) << "idle again";
}

// Stop, clicked or by Escape, in the middle of an entry wait of minutes: the
// run ends at once, without the mark of a wait that ran out.
TEST(WindowFrontEnd, StopDuringTheEntryWaitEndsTheRunAtOnceWithoutTheMark) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "click on Stop");
    WindowRig rig({ServiceFunctionDevice()});
    ASSERT_FALSE(rig.frontEnd.StartUp({}));
    MainWindow& window = rig.Window();
    ShowingScript portDialog(rig.parts.portDialog,
                             {[&] { ChooseFirstPort(rig.parts.portDialog); }});

    struct Seen {
      std::uint64_t at = 0;
      bool stop = false, program = true, noScanBox = true, closed = true;
      std::string line;
    };
    std::optional<Seen> seen;
    const std::uint64_t start = rig.clock.Now();
    rig.clock.At(start + 5000, [&] {
      seen = Seen{rig.clock.Now(),
                  window.StopButton()->Active(),
                  window.ProgramButton()->Active(),
                  window.NoScanBox()->isVisible(),
                  window.close(),
                  LastLine(rig.parts.panel)};
      if (byEscape) {
        // The operator's keys go to the main window once it is active again
        // (the offscreen platform may leave the closed port dialog active).
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        QTest::keyClick(&window, Qt::Key_Escape);
      } else {
        Click(window.StopButton());
      }
    });
    // A Stop that never arrived ends the run much later, failing the bound
    // below instead of hanging the test.
    rig.clock.At(start + 600000, [&] { rig.handler.IstopClick(); });

    Click(window.ProgramButton());
    ASSERT_TRUE(seen.has_value()) << "the run ended before Stop";
    EXPECT_TRUE(seen->stop);
    EXPECT_FALSE(seen->program);
    EXPECT_FALSE(seen->noScanBox);
    EXPECT_FALSE(seen->closed) << "closing is refused during a run";
    EXPECT_EQ(seen->line.find("Starting ISP mode"), 0u) << seen->line;
    EXPECT_LE(rig.clock.Now() - seen->at, 500u);
    EXPECT_NE(LastLine(rig.parts.panel).back(), '?') << LastLine(rig.parts.panel);
    EXPECT_TRUE(window.ProgramButton()->Active());
    EXPECT_FALSE(window.StopButton()->Active());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close()) << "idle again";
  }
}

// The command line's run and the end of the program.
TEST(WindowFrontEnd, StartUpCarriesOutTheCommandLine) {
  Automation fullAuto;
  fullAuto.runAtOnce = true;
  fullAuto.port = "COM1";
  fullAuto.autoMode = fullAuto.autoQuit = true;
  fullAuto.endWithoutProgram = true;
  Automation autoOnly = fullAuto;
  autoOnly.autoQuit = autoOnly.endWithoutProgram = false;
  using Programs = std::vector<std::pair<ImageClass, HeaderFields>>;
  const struct {
    const char* name;
    Programs programs;
    Automation automation;
    bool endsNow;
    int exitCode;
  } cases[] = {
      {"FULLAUTO, no device", {Keypad("1.06")}, fullAuto, true, 3},
      {"FULLAUTO, no speed answered", {SpeedSearchKeypad()}, fullAuto, true, 3},
      {"AUTO, no speed answered", {SpeedSearchKeypad()}, autoOnly, false, 3},
      {"FULLAUTO, no program", {}, fullAuto, true, 1},
      {"AUTO, no program", {}, autoOnly, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool withProgram = !c.programs.empty();
    WindowRig rig(c.programs);
    MainWindow& window = rig.Window();
    std::optional<bool> enabledDuringRun;
    std::optional<bool> stopDuringRun;
    rig.clock.At(rig.clock.Now() + 300, [&] {
      enabledDuringRun = window.ProgramButton()->isEnabled();
      stopDuringRun = window.StopButton()->Active();
    });
    EXPECT_EQ(rig.frontEnd.StartUp(c.automation), c.endsNow);
    EXPECT_EQ(Code(rig.session.exitCode), c.exitCode);
    EXPECT_TRUE(window.isVisible());
    if (withProgram) {
      ASSERT_TRUE(enabledDuringRun.has_value());
      EXPECT_FALSE(*enabledDuringRun) << "an automatic run disables the window";
      EXPECT_FALSE(*stopDuringRun) << "and offers no Stop";
      EXPECT_TRUE(window.ProgramButton()->isEnabled());
    } else {
      EXPECT_EQ(window.VersionLabel()->text(), "File read error");
      EXPECT_FALSE(window.ProgramButton()->Active());
      EXPECT_FALSE(window.NoScanBox()->isVisible());
    }
  }
}

}  // namespace
}  // namespace isp
