// The main window's logic as both windows use it, over the real shell and
// programming run: the start-up, clicks and keys that reach it in the
// middle of a run, the check boxes, requests to close and the end of the
// program, seen through a view that records what it was told.
#include "shell/window_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/port_list.h"
#include "link/serial_line.h"
#include "package/package_loader.h"
#include "package/resource_store.h"
#include "run/programming_run.h"
#include "run/session.h"
#include "shell/run_event_gate.h"
#include "shell/station.h"
#include "shell/status_panel.h"
#include "testkit/fake_serial_port.h"
#include "testkit/package_fixture.h"
#include "testkit/recording_events.h"
#include "testkit/virtual_clock_host.h"

namespace isp {
namespace {

using test::TempDir;
using test::UpdaterCarrying;

// A window that remembers what it was last told.
struct RecordingView final : WindowView {
  void Show() override { ++showings; }
  void Apply(const WindowControls& applied) override {
    controls = applied;
    ++calls;
  }
  void SetPortPanel(const std::string& text) override {
    port = text;
    ++calls;
  }
  void SetVersionText(const std::string& text) override {
    version = text;
    ++calls;
  }
  void SetManualTicked(bool ticked) override {
    manualTicked = ticked;
    ++calls;
  }
  void SetStationText(const std::string& text) override {
    station.push_back(text);
    ++calls;
  }
  void Close() override { ++closes; }

  int showings = 0;
  WindowControls controls;
  std::string port;
  std::string version;
  bool manualTicked = false;
  std::vector<std::string> station;  // every station text, in order
  int closes = 0;
  int calls = 0;  // every Apply or Set, to see that Sync tells nothing new
};

// The window's dialogs, answered from a script: each showing of the port
// dialog takes the next entry (a port, or nothing for Cancel); choices are
// cancelled; questions answered No.
struct ScriptedDialogs final : OperatorDialogs {
  bool AskUser(const std::string&, AskKind) override { return false; }
  bool AskUserWithin(const std::string&, AskKind, std::uint32_t) override { return false; }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    captions.push_back(request.caption);
    if (whileShowing) whileShowing();
    return std::nullopt;
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    ++portShowings;
    if (whileShowing) whileShowing();
    if (ports.empty()) {
      ADD_FAILURE() << "an unscripted port dialog";
      return std::nullopt;
    }
    const std::optional<std::string> port = ports.front();
    ports.pop_front();
    if (!port) return std::nullopt;
    return PortChoice{*port, request.current};
  }
  void CancelOpen() override { ++cancels; }

  std::deque<std::optional<std::string>> ports;
  std::function<void()> whileShowing;
  int portShowings = 0;
  std::vector<std::string> captions;
  int cancels = 0;
};

// The virtual clock, whose message turns bring the window up to date first,
// as the product's host does.
class SyncingClock final : public testkit::VirtualClockHost {
 public:
  std::function<void()> beforeMessages;
  void ProcessMessages() override {
    if (beforeMessages) beforeMessages();
    VirtualClockHost::ProcessMessages();
  }
};

using Programs = std::vector<std::pair<ImageClass, HeaderFields>>;

// The presenter over the real shell and programming run, wired as the
// updaters wire it, on a virtual clock and a fake port "COM1" with no device
// behind it. The executable carries a package of the given programs (none:
// a file without a package). `runOnce` is the programming run; a test may
// put a stand-in there.
struct PresenterRig {
  explicit PresenterRig(const Programs& carried) {
    dir.Write("isp", UpdaterCarrying(carried, settings));
    events.Add(recorded);
    events.Add(window);
    events.Add(panel);
    loader.SetClearStatusPanel([this] { events.Cleared(); });
    clock.beforeMessages = [this] { presenter.Sync(); };
  }
  ~PresenterRig() { clock.beforeMessages = nullptr; }

  int StartedEntries() const {
    const auto texts = recorded.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), "Starting ISP mode"));
  }
  std::string LastLine() const {
    return panel.CurLine() == 0 ? "" : panel.LineText(panel.CurLine());
  }

  TempDir dir;
  PackageSettings settings;
  MemoryResourceStore resources;
  SyncingClock clock;
  testkit::FakeSerialPort port{clock};
  SerialLine line{port, clock};
  PortList ports{line, clock};
  ScriptedDialogs dialogs;
  WindowOperator op{dialogs, false};
  RunEventFanout events;
  testkit::RecordingEvents recorded;
  StatusPanel panel{80, 12};
  Link link{line, clock, op, events};
  PackageLoader loader{settings, dir.Path("isp").string(), resources, op};
  Session session;
  LoadedProgram program;
  ProgramList programs;
  WindowState window{programs};
  RunContext run{session, program, programs, loader, link, ports, events, op, window};
  ShellContext shell{run, window};
  std::function<RunOutcome()> runOnce = [this] { return Programowanie(run); };
  ProgramHandler handler{shell, [this] { return runOnce(); }};
  RecordingView view;
  WindowPresenter presenter{view, op, shell, handler};
};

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

const WindowControls kIdleWithSeveralPrograms{
    .program = true, .manualBox = true, .noScanBox = true};

// Two programs, no device: one click tries both, ends with 3 and drops the
// port, so that the next click asks for one again.
TEST(WindowPresenter, ClickOnProgramTriesEveryProgramThenAsksForThePortAgain) {
  PresenterRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.presenter.StartUp({}));
  EXPECT_EQ(rig.view.showings, 1);
  EXPECT_EQ(rig.view.controls, kIdleWithSeveralPrograms) << "two programs";
  EXPECT_NE(rig.view.version.find("1.05"), std::string::npos) << "program 1 is loaded";

  rig.dialogs.ports = {"COM1", std::nullopt};
  rig.presenter.ProgramClicked();
  EXPECT_EQ(rig.dialogs.portShowings, 1);
  EXPECT_EQ(rig.StartedEntries(), 2) << "one run each";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_EQ(rig.view.controls, kIdleWithSeveralPrograms);
  EXPECT_EQ(rig.view.port, " ") << "the port is dropped";

  rig.presenter.ProgramClicked();
  EXPECT_EQ(rig.dialogs.portShowings, 2);
  EXPECT_EQ(rig.StartedEntries(), 2) << "cancelled before a run";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_FALSE(rig.session.endRequested);
  EXPECT_EQ(rig.view.closes, 0);
}

// After a click that ended with 3, "Manual program select" ticked: Cancel in
// "Choose program" ends the click at once instead of showing the dialog again
// for every program, and the window, brought up to date before the dialog
// covered it, shows the port of the run meanwhile.
TEST(WindowPresenter, CancelInChooseProgramEndsTheClick) {
  PresenterRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.presenter.StartUp({}));
  rig.dialogs.ports = {"COM1", "COM1"};
  rig.presenter.ProgramClicked();
  ASSERT_EQ(Code(rig.session.exitCode), 3);

  rig.presenter.ManualBoxTicked(true);
  ASSERT_TRUE(rig.session.manualProgramSelect);
  std::string portShown;
  rig.dialogs.whileShowing = [&] { portShown = rig.view.port; };
  rig.presenter.ProgramClicked();
  EXPECT_EQ(rig.dialogs.captions, std::vector<std::string>{"Choose program"});
  EXPECT_EQ(rig.dialogs.portShowings, 2);
  EXPECT_EQ(rig.StartedEntries(), 2) << "no run after the cancel";
  EXPECT_EQ(Code(rig.session.exitCode), 3);
  EXPECT_EQ(portShown, " COM1") << "the port of the run in the status bar";
  EXPECT_TRUE(rig.view.controls.program);
  EXPECT_TRUE(rig.presenter.CloseRequested()) << "idle again";
}

// Stop, clicked or by Escape, in the middle of an entry wait of minutes: the
// run ends at once, without the mark of a wait that ran out; meanwhile the
// window offers Stop only and refuses to close.
TEST(WindowPresenter, StopDuringTheEntryWaitEndsTheRunAtOnceWithoutTheMark) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "click on Stop");
    PresenterRig rig({ServiceFunctionDevice()});
    ASSERT_FALSE(rig.presenter.StartUp({}));
    rig.dialogs.ports = {"COM1"};

    struct Seen {
      std::uint64_t at = 0;
      WindowControls controls;
      bool closed = true;
      std::string line;
    };
    std::optional<Seen> seen;
    const std::uint64_t start = rig.clock.Now();
    rig.clock.At(start + 5000, [&] {
      seen =
          Seen{rig.clock.Now(), rig.view.controls, rig.presenter.CloseRequested(), rig.LastLine()};
      if (byEscape) {
        rig.presenter.KeyTyped(typed_key::kEscape);
      } else {
        rig.presenter.StopClicked();
      }
    });
    // A Stop that never arrived ends the run much later, failing the bound
    // below instead of hanging the test.
    rig.clock.At(start + 600000, [&] { rig.handler.IstopClick(); });

    rig.presenter.ProgramClicked();
    ASSERT_TRUE(seen.has_value()) << "the run ended before Stop";
    EXPECT_EQ(seen->controls, (WindowControls{.stop = true, .taskbarButton = false}));
    EXPECT_FALSE(seen->closed) << "closing is refused during a run";
    EXPECT_EQ(seen->line.find("Starting ISP mode"), 0u) << seen->line;
    EXPECT_LE(rig.clock.Now() - seen->at, 500u);
    EXPECT_NE(rig.LastLine().back(), '?') << rig.LastLine();
    EXPECT_EQ(Code(rig.presenter.Result()), 3);
    EXPECT_EQ(rig.line.ChosenPort().str(), "") << "Stop drops the port";
    EXPECT_EQ(rig.view.port, " ");
    EXPECT_EQ(rig.view.controls, (WindowControls{.program = true, .noScanBox = true}));
    EXPECT_EQ(rig.view.closes, 0);
    EXPECT_TRUE(rig.presenter.CloseRequested()) << "idle again";
  }
}

// The command line's run and the end of the program.
TEST(WindowPresenter, StartUpCarriesOutTheCommandLine) {
  Automation fullAuto;
  fullAuto.runAtOnce = true;
  fullAuto.port = "COM1";
  fullAuto.autoMode = fullAuto.autoQuit = true;
  fullAuto.endWithoutProgram = true;
  Automation autoOnly = fullAuto;
  autoOnly.autoQuit = autoOnly.endWithoutProgram = false;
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
    PresenterRig rig(c.programs);
    std::optional<WindowControls> duringRun;
    rig.clock.At(rig.clock.Now() + 300, [&] { duringRun = rig.view.controls; });
    EXPECT_EQ(rig.presenter.StartUp(c.automation), c.endsNow);
    EXPECT_EQ(Code(rig.presenter.Result()), c.exitCode);
    EXPECT_EQ(rig.view.showings, 1);
    // The start-up leaves the ending to its caller: no message loop yet.
    EXPECT_EQ(rig.view.closes, 0);
    if (withProgram) {
      ASSERT_TRUE(duringRun.has_value());
      EXPECT_FALSE(duringRun->windowEnabled) << "an automatic run disables the window";
      EXPECT_FALSE(duringRun->stop) << "and offers no Stop";
      EXPECT_FALSE(duringRun->program);
      EXPECT_TRUE(rig.view.controls.windowEnabled);
      EXPECT_TRUE(rig.view.controls.program);
    } else {
      EXPECT_EQ(rig.view.version, "File read error");
      EXPECT_EQ(rig.view.controls, WindowControls{});
    }
  }
}

// When a key acts: Ctrl+P as Program and Escape as Stop, each only while its
// button is active; Ctrl+O (Open is never active) and every other key never.
// The keys reach the presenter idle, or from the run's waits.
TEST(WindowPresenter, KeysActOnlyWhileTheirButtonIsActive) {
  enum class When { kNoProgram, kIdle, kRunByTheOperator, kAutomaticRun };
  const struct {
    const char* name;
    When when;
    char key;
    int runs;  // runs begun, the one a test started included
    bool stopped;
  } cases[] = {
      {"Ctrl+P without a program", When::kNoProgram, typed_key::kCtrlP, 0, false},
      {"Ctrl+P idle", When::kIdle, typed_key::kCtrlP, 1, false},
      {"Escape idle", When::kIdle, typed_key::kEscape, 0, false},
      {"Ctrl+O idle", When::kIdle, typed_key::kCtrlO, 0, false},
      {"a letter idle", When::kIdle, 'p', 0, false},
      {"Ctrl+P during a run", When::kRunByTheOperator, typed_key::kCtrlP, 1, false},
      {"Escape during a run", When::kRunByTheOperator, typed_key::kEscape, 1, true},
      {"Ctrl+O during a run", When::kRunByTheOperator, typed_key::kCtrlO, 1, false},
      {"Escape during an automatic run", When::kAutomaticRun, typed_key::kEscape, 1, false},
      {"Ctrl+P during an automatic run", When::kAutomaticRun, typed_key::kCtrlP, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresenterRig rig({});
    int runs = 0;
    bool stopped = false;
    const bool duringRun = c.when == When::kRunByTheOperator || c.when == When::kAutomaticRun;
    // A run that ends at once, before the device: the handler tries no
    // further program after it.
    rig.runOnce = [&] {
      rig.window.AllDisable(c.when == When::kAutomaticRun);
      if (++runs == 1 && duringRun) rig.presenter.KeyTyped(c.key);
      stopped = stopped || rig.link.control().Stopped();
      return RunOutcome{};
    };
    if (c.when == When::kNoProgram) rig.window.AllDisable(true);
    if (c.when != When::kNoProgram) rig.window.AllEnable();
    if (duringRun) {
      rig.handler.IprogramClick();
    } else {
      rig.presenter.KeyTyped(c.key);
      stopped = rig.link.control().Stopped();
    }
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(stopped, c.stopped);
  }
}

// A request to close (the close button, Alt+F4) is refused while a click on
// Program is handled, whether or not the run offers Stop.
TEST(WindowPresenter, ClosingIsRefusedDuringEveryRun) {
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic run" : "run by the operator");
    PresenterRig rig({});
    std::optional<bool> allowedDuringRun;
    rig.runOnce = [&] {
      rig.window.AllDisable(automatic);
      allowedDuringRun = rig.presenter.CloseRequested();
      return RunOutcome{};
    };
    rig.window.AllEnable();
    EXPECT_TRUE(rig.presenter.CloseRequested());
    rig.handler.IprogramClick();
    EXPECT_EQ(allowedDuringRun, false);
    EXPECT_TRUE(rig.presenter.CloseRequested());
  }
}

// The boxes tune the next run; the run's own change of the manual box (the
// port dialog cancelled) reaches the window at the next Sync, and a Sync
// with nothing changed tells the window nothing.
TEST(WindowPresenter, CheckBoxesTuneTheNextRun) {
  PresenterRig rig({Keypad("1.05"), Keypad("1.06")});
  ASSERT_FALSE(rig.presenter.StartUp({}));
  // The operator ticks both: the toolkit's boxes show it by themselves.
  rig.view.manualTicked = true;
  rig.presenter.ManualBoxTicked(true);
  rig.presenter.NoScanBoxTicked(true);
  EXPECT_TRUE(rig.session.manualProgramSelect);
  EXPECT_TRUE(rig.window.noScanTicked);
  const int told = rig.view.calls;
  rig.presenter.Sync();
  EXPECT_EQ(rig.view.calls, told) << "the window shows the box as the operator ticked it";

  rig.dialogs.ports = {std::nullopt};
  rig.presenter.ProgramClicked();
  EXPECT_FALSE(rig.session.manualProgramSelect) << "the port dialog was cancelled";
  EXPECT_FALSE(rig.view.manualTicked);
  EXPECT_TRUE(rig.window.noScanTicked);

  rig.presenter.NoScanBoxTicked(false);
  EXPECT_FALSE(rig.window.noScanTicked);
}

// The end of the program: after a FULLAUTO run, and when the
// program is asked to end from outside, idle or during a run.
TEST(WindowPresenter, TheWindowClosesWhenTheProgramEnds) {
  const struct {
    const char* name;
    bool fullAuto;         // a FULLAUTO run, which ends the program
    bool signalDuringRun;  // an end signal arrives during the run
    bool signalIdle;       // an end signal arrives while idle
    int closesAfterTheClick;
  } cases[] = {
      {"a run by the operator", false, false, false, 0},
      {"a FULLAUTO run", true, false, false, 1},
      {"an end signal stops the run", false, true, false, 1},
      {"an end signal while idle", false, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresenterRig rig({});
    std::optional<int> closesDuringRun;
    bool stopped = false;
    rig.runOnce = [&] {
      rig.window.AllDisable(false);
      if (c.signalDuringRun) rig.presenter.EndSignalled();
      stopped = rig.link.control().Stopped();
      closesDuringRun = rig.view.closes;
      return RunOutcome{};
    };
    rig.session.autoQuit = c.fullAuto;
    rig.window.AllEnable();
    rig.presenter.ProgramClicked();
    EXPECT_EQ(closesDuringRun, 0) << "nothing closes the window during a run";
    EXPECT_EQ(rig.view.closes, c.closesAfterTheClick);
    if (c.signalDuringRun) {
      EXPECT_TRUE(stopped) << "as Stop stops it";
      EXPECT_EQ(rig.dialogs.cancels, 1) << "an open question closes";
    }
    if (c.signalIdle) {
      rig.presenter.EndSignalled();
      EXPECT_EQ(rig.view.closes, 1);
      EXPECT_EQ(rig.dialogs.cancels, 1);
      EXPECT_TRUE(rig.session.endRequested);
    }
  }
}

// A station in the window: the keypad never answers, so its runs only look
// for a device, each run's status lines held back. Escape, a click on Stop
// and a request to close each end it at once (the close refused while it
// works); the status bar shows its counts and what it does.
TEST(WindowPresenter, TheWindowEndsItsStationAndShowsItsCounts) {
  const struct {
    const char* name;
    std::function<void(PresenterRig&)> end;
    bool closeRefused;
  } cases[] = {
      {"Escape", [](PresenterRig& r) { r.presenter.KeyTyped(typed_key::kEscape); }, false},
      {"Stop", [](PresenterRig& r) { r.presenter.StopClicked(); }, false},
      {"a request to close", [](PresenterRig& r) { r.presenter.CloseRequested(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresenterRig rig({Keypad("1.05")});
    RunEventGate shown;
    rig.events.Add(shown);
    testkit::RecordingEvents behind;
    shown.Add(behind);
    int probes = 0;
    Station station(rig.shell, rig.handler, shown, {"COM1", std::nullopt}, [&probes] {
      ++probes;
      return false;
    });
    rig.presenter.AttachStation(&station);

    const std::uint64_t start = rig.clock.Now();
    std::optional<bool> closeAllowed;
    std::optional<WindowControls> controls;
    rig.clock.At(start + 10000, [&] {
      controls = rig.view.controls;
      if (c.closeRefused) closeAllowed = rig.presenter.CloseRequested();
      c.end(rig);
    });
    EXPECT_TRUE(rig.presenter.StartUp({})) << "the program ends with its station";
    EXPECT_LE(rig.clock.Now(), start + 10000 + 2 * Station::kLookMs);
    EXPECT_GE(rig.StartedEntries(), 3) << "runs looked for a device";
    EXPECT_TRUE(behind.lines.empty()) << "and showed nothing";
    EXPECT_EQ(probes, 0);
    ASSERT_TRUE(controls.has_value());
    EXPECT_FALSE(controls->program);
    EXPECT_TRUE(controls->stop);
    if (c.closeRefused) {
      EXPECT_EQ(closeAllowed, false);
    }
    EXPECT_EQ(rig.presenter.Result(), ExitCode::kNothingWritten);
    ASSERT_FALSE(rig.view.station.empty());
    EXPECT_EQ(rig.view.station.front(),
              "Station: 0 devices: 0 written, 0 the same, 0 failed - waiting for the next device");
    EXPECT_EQ(rig.view.station.back(),
              "Station: 0 devices: 0 written, 0 the same, 0 failed - ended");
    EXPECT_TRUE(rig.presenter.CloseRequested()) << "the station is over";
  }
}

}  // namespace
}  // namespace isp
