// The run driver around the steps: the port, program and card choices, the
// load, the exit codes of the early ends, restart mode and the operator's
// instructions, the default settings after an update, and what automation
// changes.
#include "run/programming_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "image_maker.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kClass = ImageClass::kA32;
constexpr std::uint8_t kKeypad = 1;

struct Device {
  std::uint8_t type = kKeypad;
  std::string holds = "1.05";
};

devsim::DeviceSetup SetupFor(const Device& d) {
  devsim::DeviceSetup setup = devsim::integration::SetupFor(d.type, kClass);
  setup.loader.flash = ProgramImage(kClass, d.type, d.holds, 1);
  return setup;
}

Bytes FileFor(std::uint8_t type, const std::string& version = "1.06", std::uint32_t seed = 2) {
  return ProgramImage(kClass, type, version, seed);
}

TEST(ProgrammingRun, CancelledPortDialogStopsWithTheExitCodeUnchanged) {
  RunRig rig(SetupFor({}), {FileFor(kKeypad)});
  rig.ports.KWinit();  // as at start-up: the port list shows the system's ports, none chosen
  rig.session.exitCode = ExitCode::kSame;
  rig.session.portOptions = {true, true, false};
  rig.session.manualProgramSelect = true;
  rig.Run();

  ASSERT_EQ(rig.op.portRequests.size(), 1u);
  EXPECT_EQ(rig.op.portRequests[0].ports, std::vector<std::string>{"COM1"});
  EXPECT_FALSE(rig.op.portRequests[0].offerDirect);
  EXPECT_EQ(rig.outcome.why, RunEnd::kChoiceCancelled);
  EXPECT_EQ(rig.ExitCode(), 5);
  EXPECT_EQ(rig.session.portOptions, PortOptions{});
  EXPECT_FALSE(rig.session.manualProgramSelect);
  EXPECT_EQ(rig.ports.Checked(), 0);
  EXPECT_EQ(rig.events.exitCodes, std::vector<int>{5});
  EXPECT_TRUE(rig.Lines().empty());
}

TEST(ProgrammingRun, PortChosenInTheDialogIsUsedWithItsOptions) {
  RunRig rig(SetupFor({}), {FileFor(kKeypad)});
  rig.ports.KWinit();
  rig.op.portChoices.push_back(PortChoice{"COM1", {false, true, false}});
  rig.Auto();
  OperatorPrepares(rig, true);
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), 6);
  EXPECT_EQ(rig.events.ports, std::vector<std::string>{"COM1"});
  EXPECT_EQ(rig.sim.line.ChosenPort().str(), "COM1");
  // "&Restart" ticked: the device is switched off and on.
  EXPECT_EQ(rig.Lines().front(), "Waiting for ISP mode");
}

// The run tells when the device's loader has answered, once, between the
// entry and the steps that work on the device; a run that never reaches it
// does not.
TEST(ProgrammingRun, TellsWhenTheLoaderAnswered) {
  for (const bool reached : {true, false}) {
    SCOPED_TRACE(reached ? "reached" : "not reached");
    devsim::DeviceSetup setup = SetupFor({});
    setup.app.neverLeavesApplication = !reached;
    RunRig rig(setup, {FileFor(kKeypad)});
    std::vector<std::pair<std::string, int>>
        stepsSeen;  // each step, and the answers told before it
    rig.events.onStep = [&](const std::string& text) {
      stepsSeen.emplace_back(text, rig.events.loaderReached);
    };
    rig.Run();
    EXPECT_EQ(rig.events.loaderReached, reached ? 1 : 0);
    EXPECT_EQ(rig.outcome.loaderReached, reached);
    ASSERT_FALSE(stepsSeen.empty());
    EXPECT_EQ(stepsSeen.front(), std::make_pair(std::string("Starting ISP mode"), 0));
    if (reached) {
      EXPECT_EQ(stepsSeen.back().second, 1) << stepsSeen.back().first;
    }
  }
}

TEST(ProgrammingRun, DirectConnectionOfferedOnlyInTestModeForGatewayDevices) {
  for (const bool testMode : {false, true}) {
    for (const std::uint8_t type : {94, 95, 99}) {
      SCOPED_TRACE(std::to_string(type) + (testMode ? " test mode" : ""));
      RunRig rig(SetupFor({type}), {FileFor(type)});
      if (testMode) rig.TestModeOn();
      rig.program.devType = type;  // the program loaded before the run
      rig.sim.line.SetChosenPort({});
      rig.session.portOptions.direct = true;
      rig.Run();
      ASSERT_EQ(rig.op.portRequests.size(), 1u);
      EXPECT_EQ(rig.op.portRequests[0].offerDirect, testMode && type != 95);
    }
  }
}

TEST(ProgrammingRun, PortThatDoesNotOpenEndsWithTwo) {
  for (const bool fullAuto : {false, true}) {
    RunRig rig(SetupFor({}), {FileFor(kKeypad)});
    rig.sim.line.SetChosenPort("COM9");
    rig.Auto();
    rig.session.autoQuit = fullAuto;
    rig.Run();
    EXPECT_EQ(rig.ExitCode(), 2);
    EXPECT_EQ(rig.session.endRequested, fullAuto);
    EXPECT_FALSE(rig.outcome.loaderReached);
    EXPECT_EQ(rig.outcome.why, RunEnd::kPortNotOpened);
  }
}

TEST(ProgrammingRun, ProgramWithoutADeviceEndsWithOne) {
  pack::ImageRequest request;
  request.imageClass = kClass;
  request.headerless = pack::TailIdentity{false, pack::VersionCode("1.06", false)};
  for (const bool fullAuto : {false, true}) {
    RunRig rig(SetupFor({}), {pack::MakeImage(request, PackageSettings{})});
    rig.Auto();
    rig.session.autoQuit = fullAuto;
    rig.Run();  // the device choice of the load is cancelled
    EXPECT_EQ(rig.ExitCode(), 1);
    EXPECT_EQ(rig.session.endRequested, fullAuto);
    EXPECT_EQ(rig.sim.op.choiceRequests.size(), 1u);
  }
}

TEST(ProgrammingRun, ProgramPastTheLastEndsQuietly) {
  RunRig rig(SetupFor({}), {FileFor(kKeypad)});
  rig.session.exitCode = ExitCode::kNothingWritten;
  rig.Run(2);
  EXPECT_EQ(rig.program.progIndex, 0);
  EXPECT_EQ(rig.ExitCode(), 3);
  EXPECT_TRUE(rig.Lines().empty());
}

// Of three programs the operator picks one; the choice outlives the run.
TEST(ProgrammingRun, ProgramPickedByHandIsUsedAgain) {
  RunRig rig(SetupFor({}), {FileFor(9), FileFor(kKeypad), FileFor(10)});
  rig.session.manualProgramSelect = true;
  rig.Auto();
  rig.sim.op.choices = {2};
  OperatorPrepares(rig);
  rig.Run();

  ASSERT_EQ(rig.sim.op.choiceRequests.size(), 1u);
  const ChoiceRequest& request = rig.sim.op.choiceRequests[0];
  EXPECT_EQ(request.caption, "Choose program");
  EXPECT_EQ(request.info, "File contains several programs. Please choose program to use.");
  ASSERT_EQ(request.items.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(request.items[i].number, i + 1);
  EXPECT_EQ(request.preselected, 1) << "the program the run would load";
  EXPECT_EQ(rig.session.chosenProg, 2);
  EXPECT_FALSE(rig.programs.manualSelect);
  EXPECT_EQ(rig.ExitCode(), 6);

  OperatorPrepares(rig);
  rig.Run(1);  // the Program handler starts at program 1; the choice wins
  EXPECT_EQ(rig.sim.op.choiceRequests.size(), 1u);
  EXPECT_EQ(rig.program.progIndex, 2);
  EXPECT_EQ(rig.ExitCode(), 5);
}

// As a cancelled port dialog does: the click is over, whatever exit code an
// earlier run left (the loop over the programs would show it again).
TEST(ProgrammingRun, CancelledProgramDialogEndsTheClick) {
  for (const int exitCodeBefore : {3, 4}) {
    SCOPED_TRACE(exitCodeBefore);
    RunRig rig(SetupFor({}), {FileFor(9), FileFor(kKeypad)});
    rig.session.manualProgramSelect = true;
    rig.session.exitCode = static_cast<ExitCode>(exitCodeBefore);
    rig.Run();
    EXPECT_EQ(rig.sim.op.choiceRequests.size(), 1u);
    EXPECT_EQ(rig.ExitCode(), exitCodeBefore);
    EXPECT_EQ(rig.session.chosenProg, 0);
    EXPECT_EQ(rig.outcome.why, RunEnd::kChoiceCancelled);
  }
}

// The monitoring cards: the address is chosen unless the device is switched
// off and on; the ready line shows the card that answered.
TEST(ProgrammingRun, CardAddressChosenAndShown) {
  devsim::DeviceSetup setup = SetupFor({15});
  setup.app.cardAddress = 3;
  RunRig rig(setup, {FileFor(15)});
  rig.Auto();
  rig.op.cardChoices.push_back(std::uint8_t{3});
  rig.Run();
  EXPECT_EQ(rig.op.cardPreselected, std::vector<std::uint8_t>{kCardAddressAuto});
  EXPECT_EQ(rig.WordsOf("Starting ISP mode"), std::vector<std::string>{"ok #3"});
  EXPECT_EQ(rig.ExitCode(), 6);

  RunRig cancelled(setup, {FileFor(15)});
  cancelled.op.cardChoices.push_back(std::nullopt);
  cancelled.Run();
  EXPECT_TRUE(cancelled.Lines().empty());
  EXPECT_EQ(cancelled.ExitCode(), 0);
  EXPECT_EQ(cancelled.outcome.why, RunEnd::kChoiceCancelled) << "a cancelled choice ends the click";

  RunRig restart(setup, {FileFor(15)});
  restart.Auto();
  restart.session.restartArgument = true;
  OperatorPrepares(restart, true);
  restart.Run();
  EXPECT_TRUE(restart.op.cardPreselected.empty());
  EXPECT_EQ(restart.ExitCode(), 6);
}

// What the operator is told before the entry.
TEST(ProgrammingRun, InstructionsBeforeTheEntry) {
  struct Case {
    std::uint8_t type;
    bool restart;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {2,
       false,
       {"Enter service mode and run service functions  11, 12, 13, 15  in this order",
        "Starting ISP mode"}},
      {4, false, {"Enter service mode and run service function 244", "Starting ISP mode"}},
      {53, false, {"Enter service mode and run service function 09", "Starting ISP mode"}},
      {kKeypad, false, {"Starting ISP mode"}},
      {kKeypad, true, {"Waiting for ISP mode"}},
      {53, true, {"Power off and next power on the device"}},
      {70, false, {"Power off and next power on the device"}},  // always switched off and on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.type});
    RunRig rig(SetupFor({c.type}), {FileFor(c.type)});
    rig.Auto();
    rig.session.restartArgument = c.restart;
    OperatorPrepares(rig, c.restart || c.type == 70);
    rig.Run();
    const auto lines = rig.Lines();
    ASSERT_GE(lines.size(), c.lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.lines.size()), c.lines);
    EXPECT_EQ(rig.ExitCode(), 6);
  }
}

// After an update, families whose application restores its default settings
// are offered it from version x.09 on; the answer holds for later runs.
TEST(ProgrammingRun, DefaultSettingsRestoredAfterTheUpdate) {
  struct Case {
    const char* version;
    bool autoMode;
    bool autoDefault;
    std::vector<bool> answers;
    bool asked;
    bool restored;
  };
  const Case cases[] = {
      {"1.09", false, false, {true, true}, true, true},
      {"1.09", false, false, {true, false}, true, false},
      {"1.08", false, false, {true}, false, false},
      {"1.09", true, false, {}, false, false},
      {"1.09", true, true, {}, false, true},
  };
  constexpr std::uint8_t kGsmModule = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.autoMode ? " auto" : "") +
                 (c.autoDefault ? " default" : ""));
    RunRig rig(SetupFor({kGsmModule}), {FileFor(kGsmModule, c.version)});
    rig.session.autoMode = c.autoMode;
    rig.session.autoDefault = c.autoDefault;
    rig.sim.op.answers.assign(c.answers.begin(), c.answers.end());
    rig.Run();

    EXPECT_EQ(rig.ExitCode(), 6);
    std::vector<std::string> questions;
    for (const auto& q : rig.sim.op.questions) questions.push_back(q.text);
    const bool asked = std::find(questions.begin(), questions.end(),
                                 "Restore default settings ?") != questions.end();
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(rig.window.taskbarShown, c.asked ? 1 : 0);
    EXPECT_EQ(rig.sim.device.DefaultsRestored(), c.restored ? 1 : 0);
    EXPECT_EQ(rig.HasLine("Restoring default settings"), c.restored);
    if (c.restored) {
      EXPECT_EQ(rig.WordsOf("Restoring default settings"), std::vector<std::string>{"ok"});
    }
    EXPECT_EQ(rig.session.autoDefault, c.autoDefault || (c.asked && c.restored));
  }
}

// The run tells the shell how far it is: before writing Stop may end it;
// from the write cycle and from the restart command on it must run to its
// end; idle after. A run that writes nothing goes from the first to the last.
TEST(ProgrammingRun, PhasesFollowTheRun) {
  for (const bool writes : {true, false}) {
    SCOPED_TRACE(writes ? "writes" : "declined");
    RunRig rig(SetupFor({}), {FileFor(kKeypad)});
    rig.sim.op.answers = {writes};  // "Continue ?"
    std::vector<RunPhase> phases;
    rig.events.onStep = [&](const std::string& step) {
      if (step == "Starting ISP mode" || step == "Erasing" || step == "Restarting") {
        phases.push_back(rig.sim.link.control().Phase());
      }
    };
    OperatorPrepares(rig);
    rig.Run();

    EXPECT_EQ(rig.ExitCode(), writes ? 6 : 4);
    const std::vector<RunPhase> expected =
        writes ? std::vector{RunPhase::kBeforeWriting, RunPhase::kWriting, RunPhase::kEndSequence}
               : std::vector{RunPhase::kBeforeWriting, RunPhase::kEndSequence};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(rig.sim.link.control().Phase(), RunPhase::kIdle);
  }
}

// Where nobody watches (automation, or questions answered by a policy: --yes,
// a console without a terminal) a device switched off and on by nobody does
// not keep the run waiting: the wait ends after its bound, and the run with 3.
TEST(ProgrammingRun, UnattendedRunDoesNotWaitForeverForAPowerCycle) {
  for (const bool automation : {true, false}) {
    SCOPED_TRACE(automation ? "FULLAUTO" : "nobody answers");
    RunRig rig(SetupFor({}), {FileFor(kKeypad)});
    if (automation) {
      rig.FullAuto();
    } else {
      rig.session.nobodyAnswers = true;
    }
    rig.session.restartArgument = true;
    rig.context.limits.openWaitMs = 5000;
    const std::uint64_t started = rig.sim.clock.Now();
    rig.Run();
    EXPECT_EQ(rig.ExitCode(), 3);
    EXPECT_EQ(rig.session.endRequested, automation);
    EXPECT_GE(rig.sim.clock.Now() - started, 5000u - 180u) << "less one slice of the countdown";
    EXPECT_LT(rig.sim.clock.Now() - started, 60000u);
  }
}

// Automation: no Stop from the start, the window disabled while writing, and
// a normal end (after which the Program handler ends the program).
TEST(ProgrammingRun, AutomationAroundTheRun) {
  RunRig rig(SetupFor({}), {FileFor(kKeypad)});
  rig.Auto();
  OperatorPrepares(rig);
  rig.Run();
  EXPECT_EQ(rig.ExitCode(), 6);
  EXPECT_EQ(rig.outcome.why, RunEnd::kCompleted);
  EXPECT_FALSE(rig.sim.link.control().Armed());
  ASSERT_GE(rig.window.allDisables.size(), 2u);
  EXPECT_TRUE(rig.window.allDisables.front()) << "Stop not offered in automation";
  EXPECT_EQ(rig.window.windowDisabled, 1);

  RunRig byHand(SetupFor({}), {FileFor(kKeypad)});
  byHand.sim.op.answers = {true};
  OperatorPrepares(byHand);
  byHand.Run();
  EXPECT_EQ(byHand.ExitCode(), 6);
  EXPECT_EQ(byHand.outcome.why, RunEnd::kCompleted);
  EXPECT_FALSE(byHand.window.allDisables.front()) << "Stop offered until the write cycle";
  EXPECT_TRUE(byHand.window.allDisables.back()) << "and not during it";
}

// The run returns why it ended, and leaves its run control clear: no
// countdown, no abort, no stop, idle. A Stop left over from before the run
// does not reach into it.
TEST(ProgrammingRun, ReturnsWhyItEndedAndLeavesItsControlClear) {
  struct Case {
    const char* name;
    std::function<void(RunRig&)> arrange;
    std::uint16_t program;
    std::optional<int> vanishAfterCommands;
    RunEnd why;
    bool loaderReached;
  };
  const Case cases[] = {
      {"a normal end", [](RunRig&) {}, 1, {}, RunEnd::kCompleted, true},
      {"a Stop left from before the run",
       [](RunRig& r) { r.sim.link.control().Stop(); },
       1,
       {},
       RunEnd::kCompleted,
       true},
      {"the port dialog cancelled",
       [](RunRig& r) { r.ports.KWinit(); },
       1,
       {},
       RunEnd::kChoiceCancelled,
       false},
      {"no program of that number", [](RunRig&) {}, 2, {}, RunEnd::kNoSuchProgram, false},
      {"the port does not open",
       [](RunRig& r) { r.sim.line.SetChosenPort("COM9"); },
       1,
       {},
       RunEnd::kPortNotOpened,
       false},
      {"nobody switches the device off and on",
       [](RunRig& r) {
         r.session.restartArgument = true;
         r.session.nobodyAnswers = true;
         r.context.limits.openWaitMs = 5000;
       },
       1,
       {},
       RunEnd::kWaitRanOut,
       false},
      {"Stop before writing",
       [](RunRig& r) {
         r.events.onStep = [&r](const std::string& step) {
           if (step == "Starting ISP mode") r.sim.link.control().Stop();
         };
       },
       1,
       {},
       RunEnd::kStopped,
       false},
      {"the port vanishes", [](RunRig&) {}, 1, 3, RunEnd::kPortLost, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    devsim::LineFaults faults;
    faults.vanishAfterCommands = c.vanishAfterCommands;
    RunRig rig(SetupFor({}), {FileFor(kKeypad)}, faults);
    rig.sim.op.answers = {true};  // "Continue ?"
    c.arrange(rig);
    OperatorPrepares(rig);
    rig.Run(c.program);
    EXPECT_EQ(rig.outcome.why, c.why);
    EXPECT_EQ(rig.outcome.loaderReached, c.loaderReached);
    EXPECT_EQ(rig.outcome.exitCode, rig.session.exitCode);
    const RunControl& control = rig.sim.link.control();
    EXPECT_FALSE(control.Armed());
    EXPECT_FALSE(control.Aborted());
    EXPECT_FALSE(control.Stopped());
    EXPECT_EQ(control.Phase(), RunPhase::kIdle);
  }
}

// The write cycle's pauses go through the one wait: Stop (or an end signal,
// which stops a run before the write the same way) ends the pause after the
// switch to the erase mode within one slice, and the run ends there without
// erasing.
TEST(ProgrammingRun, StopEndsTheWriteCyclesPauseWithinOneSlice) {
  constexpr std::uint8_t kSwitchesFlashMode = 49;
  RunRig rig(SetupFor({kSwitchesFlashMode}), {FileFor(kSwitchesFlashMode)});
  rig.sim.op.answers = {true};  // "Continue ?"
  testkit::VirtualClockHost& clock = rig.sim.clock;
  // The waits rest on the port; only a pause rests without it, in the
  // clock's sleeps. Stop comes at the first message turn of the first pause.
  std::optional<std::uint64_t> stoppedAt;
  std::size_t sleepsBefore = 0;
  std::function<void()> stopInPause = [&] {
    if (clock.sleeps.size() == sleepsBefore) {
      clock.At(clock.Now() + 1, stopInPause);
      return;
    }
    stoppedAt = clock.Now();
    rig.sim.link.control().Stop();
  };
  rig.events.onStep = [&](const std::string& step) {
    if (step != "Erasing") return;
    sleepsBefore = clock.sleeps.size();
    clock.At(clock.Now(), stopInPause);
  };
  OperatorPrepares(rig);
  rig.Run();

  ASSERT_TRUE(stoppedAt);
  EXPECT_LE(clock.Now(), *stoppedAt + RunControl::kSliceMinMs);
  // The pause did not sleep out its 175 ms.
  const auto slept =
      std::accumulate(clock.sleeps.begin() + static_cast<std::ptrdiff_t>(sleepsBefore),
                      clock.sleeps.end(), std::uint64_t{0});
  EXPECT_LT(slept, 175u);
  EXPECT_EQ(rig.ExitCode(), 4);
  EXPECT_TRUE(rig.WordsOf("Erasing").empty());
  EXPECT_FALSE(rig.HasLine("Blank checking"));
}

}  // namespace
}  // namespace isp::runtest
