// The Qt window over the presenter, the real shell and programming run: the
// toolkit's own clicks, key events and dialogs reach the presenter, also in
// the middle of a run, and the window draws what the presenter tells it.
// What a click, a key or the end of the program does is the presenter's,
// tested for both windows in the shell's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <optional>

#include "gui/modal_script.h"
#include "shell/window_presenter.h"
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
TEST(WindowOverPresenter, ClickOnProgramTriesEveryProgramThenAsksForThePortAgain) {
  WindowRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.presenter.StartUp({}));
  MainWindow& window = rig.Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.ProgramButton()->Active());
  EXPECT_TRUE(window.ManualBox()->isVisible()) << "two programs";
  EXPECT_TRUE(window.VersionLabel()->text().contains("1.05")) << "program 1 is loaded";
  EXPECT_FALSE(window.VersionLabel()->text().contains('\r')) << "CR LF: one line break";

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

  // The boxes reach the shell through the presenter.
  Click(window.ManualBox());
  Click(window.NoScanBox());
  EXPECT_TRUE(rig.session.manualProgramSelect);
  EXPECT_TRUE(rig.window.noScanTicked);
}

// Stop, clicked or by Escape, in the middle of an entry wait of minutes: the
// run ends at once, without the mark of a wait that ran out.
TEST(WindowOverPresenter, StopDuringTheEntryWaitEndsTheRunAtOnceWithoutTheMark) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "click on Stop");
    WindowRig rig({ServiceFunctionDevice()});
    ASSERT_FALSE(rig.presenter.StartUp({}));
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

}  // namespace
}  // namespace isp
