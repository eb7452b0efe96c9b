/*
 * A real MainWindow is checked from three sides: its controls as they are built, what Apply makes
 * of a set of WindowControls, and what keys, clicks and close requests hand on to its WindowInput.
 * For the last, WindowRig joins the window to a CountingInput, which records the calls in place of
 * a presenter. MainWindowPlacement is checked by itself, as it works on sizes alone.
 */
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QTest>
#include <string_view>
#include <vector>

#include "gui/panel_look.h"

namespace isp {
namespace {

TEST(MainWindow, ControlsInTheirPlaces) {
  MainWindow window;
  EXPECT_EQ(window.windowTitle(), "ISP");
  EXPECT_EQ(window.size(), QSize(656, 292));
  // Equal limits mean that the operator cannot resize the window, which the fixed places below
  // rely on.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  const struct {
    const char* name;
    QWidget* control;
    QRect place;
  } controls[] = {
      {"Open", window.OpenButton(), {8, 8, 31, 31}},
      {"Program", window.ProgramButton(), {48, 8, 31, 31}},
      {"Stop", window.StopButton(), {88, 8, 31, 31}},
      {"version", window.VersionLabel(), {128, 7, 520, 33}},
      {"panel", window.Panel(), {8, 52, 640, 208}},
      {"manual", window.ManualBox(), {8, 231, 233, 17}},
      {"no scan", window.NoScanBox(), {8, 248, 233, 17}},
  };
  // Geometry is set without showing the window, so this test needs no wait for it.
  for (const auto& c : controls) EXPECT_EQ(c.control->geometry(), c.place) << c.name;
  EXPECT_EQ(window.OpenButton()->toolTip(), "Open file (Ctrl+O)");
  EXPECT_EQ(window.ProgramButton()->toolTip(), "Program (Ctrl+P)");
  EXPECT_EQ(window.StopButton()->toolTip(), "Stop (ESC)");
  EXPECT_EQ(window.ManualBox()->text(), "&Manual program select");
  EXPECT_EQ(window.NoScanBox()->text(), "Do &not scan COM ports");
  EXPECT_TRUE(window.VersionLabel()->font().bold());
  // The label's and the panel's characters all take the same cell, whatever
  // faces the machine has.
  for (const QFont& font : {window.VersionLabel()->font(), StatusPanelFont()}) {
    // The sample mixes narrow characters such as "i", "." and "|" with wide ones such as "W" and
    // "%". In a proportional font their advances would differ from that of the space.
    SCOPED_TRACE(font.family().toStdString());
    const QFontMetrics metrics(font);
    const int cell = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const char c : std::string_view("iW1.%#m|ENGLISH")) {
      EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(c)), cell) << c;
    }
  }
  EXPECT_EQ(window.NoticePanel()->width(), 512);
  EXPECT_EQ(window.PortPanel()->text(), " ");
  // The window is not shown here, so isVisible() would be false for all its controls. isHidden()
  // tells that this one was hidden itself.
  EXPECT_TRUE(window.OpenButton()->isHidden());
}

// A program's text holds a character in each byte, as the status panel
// draws it: a byte that is no UTF-8 is still its own letter on the label,
// and the package loader's CR LF is one line break.
TEST(MainWindow, VersionLabelReadsTheProgramsTextByteByByte) {
  MainWindow window;
  // Each byte becomes the code point of the same value: E9 is U+00E9, A9 is U+00A9 and FF is
  // U+00FF. Read as UTF-8, these bytes would be invalid.
  window.SetVersionText("LCD keypad M01\r\n v1.00 2026-01-01 Caf\xE9 \xA9\xFF");
  EXPECT_EQ(window.VersionLabel()->text(),
            QString::fromUtf8("LCD keypad M01\n v1.00 2026-01-01 Caf\u00E9 \u00A9\u00FF"));
}

TEST(MainWindow, ShowsTheStatesOfTheWindow) {
  const struct {
    const char* state;
    WindowControls controls;
  } states[] = {
      {"no program", {false, false, false, false, false, false, true, true}},
      {"idle, several programs", {true, false, false, false, true, true, true, true}},
      {"idle, one program", {true, false, false, false, false, true, true, true}},
      {"run by the operator", {false, true, false, false, false, false, true, true}},
      {"automatic run", {false, false, false, false, false, false, false, true}},
  };
  // One window goes through all the states in turn, so each Apply also has to undo what the state
  // before it left behind.
  MainWindow window;
  // A child of the window on purpose of the check at the loop's end: Qt passes a disabled state on
  // to children, dialogs included, so disabling the whole window would reach this question too.
  QDialog question(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    window.Apply(s.controls);
    EXPECT_EQ(window.ProgramButton()->Active(), s.controls.program);
    // The icon has to change together with the active state, or the button would look usable when
    // it is not.
    EXPECT_EQ(window.ProgramButton()->IconName(), s.controls.program ? "IA_prog" : "II_prog");
    EXPECT_EQ(window.StopButton()->Active(), s.controls.stop);
    EXPECT_EQ(window.StopButton()->IconName(), s.controls.stop ? "IA_stop" : "II_stop");
    // The Open button stays inactive and out of sight in every state of the table.
    EXPECT_FALSE(window.OpenButton()->Active());
    EXPECT_FALSE(window.OpenButton()->isVisible());
    EXPECT_EQ(window.ManualBox()->isVisible(), s.controls.manualBox);
    EXPECT_EQ(window.NoScanBox()->isVisible(), s.controls.noScanBox);
    // Enabled is a matter of its own, apart from a button being active: all four controls follow
    // windowEnabled, whichever icon the buttons show.
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             window.ProgramButton(), window.StopButton(), window.ManualBox(), window.NoScanBox()}) {
      EXPECT_EQ(control->isEnabled(), s.controls.windowEnabled);
    }
    // An automatic run may still ask.
    EXPECT_TRUE(question.isEnabled());
  }
}

// What the window handed on to the presenter.
struct CountingInput final : WindowInput {
  void ProgramClicked() override { ++programs; }
  void StopClicked() override { ++stops; }
  void KeyTyped(char key) override { keys.push_back(key); }
  void ManualBoxTicked(bool ticked) override { manual.push_back(ticked); }
  void NoScanBoxTicked(bool ticked) override { noScan.push_back(ticked); }
  // The one call that needs an answer. A test sets closeAllowed beforehand to decide it.
  bool CloseRequested() override { return closeAllowed; }

  int programs = 0;
  int stops = 0;
  std::vector<char> keys;
  std::vector<bool> manual;
  std::vector<bool> noScan;
  bool closeAllowed = true;
};

// A shown, active window that hands its events to a counting input.
struct WindowRig {
  // The input is connected before the window shows. The wait matters to the key tests, since
  // keyboard focus belongs to the active window.
  WindowRig() {
    window.SetInput(&input);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Fields not set here keep the defaults of WindowControls. Both boxes are shown so that a test
  // can focus or click them.
  void Set(bool program, bool stop) {
    WindowControls controls;
    controls.program = program;
    controls.stop = stop;
    controls.manualBox = controls.noScanBox = true;
    window.Apply(controls);
  }

  MainWindow window;
  CountingInput input;
};

// The window sees its keys before its controls and hands each on as the
// character it types, whatever the buttons show: the presenter decides.
TEST(MainWindow, KeysReachThePresenterAsTheirCharacters) {
  // Each pass has a rig of its own, so the recorded keys start empty. One pass has only Program
  // active and the other only Stop, and the same three characters are expected from both.
  for (const bool programActive : {false, true}) {
    WindowRig rig;
    rig.Set(programActive, !programActive);
    // Also while a box has the focus.
    rig.window.ManualBox()->setFocus();
    QTest::keyClick(&rig.window, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&rig.window, Qt::Key_Escape);
    QTest::keyClick(&rig.window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(rig.input.keys,
              (std::vector<char>{typed_key::kCtrlP, typed_key::kEscape, typed_key::kCtrlO}));
    EXPECT_EQ(rig.input.programs + rig.input.stops, 0) << "a key is no click";
  }
}

// Stop is inactive, so its click ends at the button; the one on Program gets through.
TEST(MainWindow, ClicksReachThePresenterFromActiveButtons) {
  WindowRig rig;
  rig.Set(true, false);
  QTest::mouseClick(rig.window.StopButton(), Qt::LeftButton, {}, QPoint(15, 15));
  QTest::mouseClick(rig.window.ProgramButton(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(rig.input.programs, 1);
  EXPECT_EQ(rig.input.stops, 0);
  rig.window.ManualBox()->click();
  rig.window.NoScanBox()->click();
  // Clearing the tick from code is reported like a click of the operator: the click gave true,
  // this call gives the false. The other box was just clicked, so it has a single entry.
  rig.window.SetManualTicked(false);
  EXPECT_EQ(rig.input.manual, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.input.noScan, std::vector<bool>{true});
}

// The window asks anew at each attempt, so a refusal leaves it open and the same window closes
// once the answer changes.
TEST(MainWindow, ClosingIsRefusedWhileThePresenterSaysSo) {
  WindowRig rig;
  rig.input.closeAllowed = false;
  EXPECT_FALSE(rig.window.close());
  EXPECT_TRUE(rig.window.isVisible());
  rig.input.closeAllowed = true;
  EXPECT_TRUE(rig.window.close());
  EXPECT_FALSE(rig.window.isVisible());
}

// Across, the window is centred: (1920 - 656) / 2 = 632. Down, 120 is taken off the centred place
// and the result stops at 0: a height of 532 gives 120 - 120 = 0, and 534 gives 121 - 120 = 1. On
// the 600 by 200 screen both values would be negative and become 0.
TEST(MainWindow, PlacedCentredAcrossAndAboveTheMiddle) {
  const struct {
    QSize screen;
    QSize window;
    QPoint place;
  } cases[] = {
      {{1920, 1080}, {656, 292}, {632, 274}},  // 394 above the centre by 120
      {{1024, 532}, {656, 292}, {184, 0}},     // 120 would pass the top
      {{1024, 532 + 2}, {656, 292}, {184, 1}},
      {{600, 200}, {656, 292}, {0, 0}},  // smaller than the window
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainWindowPlacement(c.screen, c.window), c.place)
        << c.screen.width() << "x" << c.screen.height();
  }
}

}  // namespace
}  // namespace isp
