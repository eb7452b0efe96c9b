// The station's loop over stand-in runs and a stand-in presence probe on the
// virtual clock: which runs count, when it waits for a device to go, how it
// ends and with which exit code, and what its runs show.
#include "shell/station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "shell/end_request.h"
#include "shell/start_up.h"
#include "shell_rig.h"

namespace isp {
namespace {

// A device the operator puts on the line: the outcome its run ends with,
// how many runs look in vain before it is there, and how many presence
// probes it still answers after its run before it is taken off.
struct LineDevice {
  ExitCode outcome = ExitCode::kWritten;
  int looksBefore = 0;
  int probesAnswered = 0;
};

// What the station told its consumers, in order.
struct RecordedStation final : StationEvents {
  void Waiting(StationPhase phase, std::uint64_t) override {
    if (phases.empty() || phases.back() != phase) phases.push_back(phase);
  }
  void DeviceFound() override { ++found; }
  void DeviceCounted(const StationDevice& device, const StationTally&) override {
    counted.push_back(device);
  }
  void Ended(const StationTally& tally, std::uint64_t elapsed, ExitCode exitCode) override {
    ended = exitCode;
    endedWith = tally.Count();
    elapsedMs = elapsed;
  }
  std::vector<StationPhase> phases;
  int found = 0;
  std::vector<StationDevice> counted;
  std::optional<ExitCode> ended;
  int endedWith = -1;
  std::uint64_t elapsedMs = 0;
};

// The shell with a one-program package loaded, a gate in front of recorded
// events, and stand-ins: each run looks for the first device of `line` for
// kLookMs (a wait the run control can stop) and, once it is there, "writes"
// it for kDeviceMs, reporting through the gate as a run does; the probe
// answers while the device counted last has probes left.
struct StationRig : test::ShellRig {
  static constexpr std::uint32_t kLookMs = 1500;
  static constexpr std::uint32_t kDeviceMs = 8000;

  explicit StationRig(std::deque<LineDevice> onTheWay, std::optional<std::uint32_t> count = {},
                      int programs = 1)
      : devices(std::move(onTheWay)) {
    WritePackage(programs);
    EXPECT_EQ(LoadPackage(shell), programs > 0);
    gate.Add(shown);
    run = [this] { return StandInRun(); };
    station.emplace(shell, handler, gate, StationSettings{"COM7", count}, [this] {
      ++probes;
      controlsAtProbe.push_back(window.Controls());
      if (onLine && onLine->probesAnswered > 0) {
        --onLine->probesAnswered;
        return true;
      }
      onLine.reset();
      return false;
    });
    station->Add(recorded);
  }

  RunOutcome StandInRun() {
    if (program.progIndex > 1) return {session.exitCode, false, RunEnd::kNoSuchProgram};
    portsAtRun.push_back(line.ChosenPort().str());
    link.control().ClearForRun();
    window.AllDisable(false);
    link.control().EnterPhase(RunPhase::kBeforeWriting);
    gate.StepBegun(StepKind::kEntry, "Starting ISP mode");
    session.exitCode = ExitCode::kNothingWritten;
    RunOutcome outcome{ExitCode::kNothingWritten, false, RunEnd::kWaitRanOut};
    if (runEnds) {
      outcome.why = *runEnds;
      if (outcome.why == RunEnd::kPortNotOpened) outcome.exitCode = ExitCode::kPortFailed;
      if (outcome.why == RunEnd::kNoUsableProgram) outcome.exitCode = ExitCode::kNoProgram;
    } else if (devices.empty() || devices.front().looksBefore > 0) {
      if (!devices.empty()) --devices.front().looksBefore;
      std::ignore = link.Pause(kLookMs);
    } else {
      onLine = devices.front();
      devices.pop_front();
      gate.LoaderReached();
      link.control().EnterPhase(RunPhase::kWriting);
      gate.StepBegun(StepKind::kProgramming, "Programming");
      if (duringWrite) duringWrite();
      clock.Advance(kDeviceMs);
      outcome = {onLine->outcome, true, RunEnd::kCompleted};
    }
    if (link.control().Stopped()) outcome.why = RunEnd::kStopped;
    session.exitCode = outcome.exitCode;
    link.control().EnterPhase(RunPhase::kIdle);
    link.control().ClearForRun();
    return outcome;
  }

  ExitCode Run() { return station->Run(); }
  int Shown(const std::string& text) const {
    const auto texts = shown.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }

  std::deque<LineDevice> devices;    // still to come, in order
  std::optional<LineDevice> onLine;  // counted last, until a probe finds it gone
  std::optional<RunEnd> runEnds;     // every run ends so, reaching nothing
  std::function<void()> duringWrite;
  RunEventGate gate;
  testkit::RecordingEvents shown;
  RecordedStation recorded;
  std::optional<Station> station;
  int probes = 0;
  std::vector<WindowControls> controlsAtProbe;
  std::vector<std::string> portsAtRun;
};

TEST(Station, CountsEachDeviceOnceAndEndsAfterItsCount) {
  StationRig rig({{ExitCode::kWritten, 2, 0}, {ExitCode::kSame, 0, 2}, {ExitCode::kWritten, 1, 0}},
                 3);
  EXPECT_EQ(rig.Run(), ExitCode::kSame);

  ASSERT_EQ(rig.recorded.counted.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const StationDevice& device = rig.recorded.counted[static_cast<std::size_t>(i)];
    EXPECT_EQ(device.index, i + 1);
    EXPECT_EQ(device.port, "COM7");
    // The run that reached the device, not the looks before it.
    EXPECT_EQ(device.durationMs, StationRig::kDeviceMs);
  }
  EXPECT_EQ(rig.recorded.counted[1].outcome, ExitCode::kSame);
  // Two looks before the first device, one before the third; every run on the station's port.
  EXPECT_EQ(rig.portsAtRun, std::vector<std::string>(6, "COM7"));
  // The second device answered two probes before it was gone; the third
  // device ended the station, which then did not wait for its removal.
  EXPECT_EQ(rig.probes, 1 + 3);
  // Only the runs that reached a device were shown, each whole.
  EXPECT_EQ(rig.Shown("Starting ISP mode"), 3);
  EXPECT_EQ(rig.Shown("Programming"), 3);
  EXPECT_EQ(rig.recorded.found, 3);
  EXPECT_EQ(rig.recorded.ended, ExitCode::kSame);
  EXPECT_EQ(rig.session.exitCode, ExitCode::kSame);
  EXPECT_EQ(rig.recorded.phases,
            (std::vector<StationPhase>{StationPhase::kNextDevice, StationPhase::kRemoval,
                                       StationPhase::kNextDevice, StationPhase::kRemoval,
                                       StationPhase::kNextDevice}));
}

// The worst outcome of the devices, by the order of kOutcomesBestFirst.
TEST(Station, EndsWithTheWorstOutcome) {
  using E = ExitCode;
  const struct {
    std::vector<E> outcomes;
    E exitCode;
  } cases[] = {
      {{E::kWritten, E::kWritten}, E::kWritten},
      {{E::kWritten, E::kSame}, E::kSame},
      {{E::kSame, E::kWritten}, E::kSame},
      {{E::kWritten, E::kNothingWritten, E::kSame}, E::kNothingWritten},
      {{E::kNothingWritten, E::kNotCompleted}, E::kNotCompleted},
      {{E::kNotCompleted, E::kWritten, E::kNothingWritten}, E::kNotCompleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.outcomes));
    std::deque<LineDevice> devices;
    for (const E outcome : c.outcomes) devices.push_back({outcome, 0, 0});
    StationRig rig(devices, static_cast<std::uint32_t>(c.outcomes.size()));
    EXPECT_EQ(rig.Run(), c.exitCode);
    EXPECT_EQ(rig.recorded.endedWith, static_cast<int>(c.outcomes.size()));
  }
}

// Ctrl+C, Escape or a closed window: RequestEnd, at a moment of the station.
TEST(Station, EndsWhenTheProgramIsAskedTo) {
  // Between the looks for the first device: no device, nothing written.
  {
    StationRig rig({});
    const std::uint64_t start = rig.clock.Now();
    rig.clock.At(start + 5000, [&rig] { RequestEnd(rig.shell, rig.handler); });
    EXPECT_EQ(rig.Run(), ExitCode::kNothingWritten);
    EXPECT_TRUE(rig.recorded.counted.empty());
    EXPECT_EQ(rig.Shown("Starting ISP mode"), 0);
    EXPECT_LE(rig.clock.Now(), start + 5000 + StationRig::kLookMs);
  }
  // During the second device's write: the write goes on to its end, the
  // device is counted, and the station ends without a probe.
  {
    StationRig rig({{ExitCode::kSame, 0, 0}, {ExitCode::kWritten, 0, 5}});
    int writes = 0;
    rig.duringWrite = [&] {
      if (++writes == 2) {
        EXPECT_EQ(RequestEnd(rig.shell, rig.handler), EndRequestEffect::kEndsAfterRun);
      }
    };
    EXPECT_EQ(rig.Run(), ExitCode::kSame);
    ASSERT_EQ(rig.recorded.counted.size(), 2u);
    EXPECT_EQ(rig.recorded.counted[1].outcome, ExitCode::kWritten);
    EXPECT_EQ(rig.probes, 1);
  }
  // While the device counted last still answers: the probes stop.
  {
    StationRig rig({{ExitCode::kWritten, 0, 1000}});
    const std::uint64_t start = rig.clock.Now();
    rig.clock.At(start + 60000, [&rig] { RequestEnd(rig.shell, rig.handler); });
    EXPECT_EQ(rig.Run(), ExitCode::kWritten);
    EXPECT_EQ(rig.recorded.counted.size(), 1u);
    EXPECT_GT(rig.probes, 40);
    EXPECT_LE(rig.clock.Now(), start + 60000 + Station::kProbePauseMs);
  }
}

TEST(Station, RunsThatCannotGoOn) {
  const struct {
    RunEnd why;
    ExitCode exitCode;
    int runs;
  } cases[] = {
      // A port that never opened is a wrong port: the station ends at once.
      {RunEnd::kPortNotOpened, ExitCode::kPortFailed, 1},
      {RunEnd::kChoiceCancelled, ExitCode::kNothingWritten, 1},
      {RunEnd::kNoUsableProgram, ExitCode::kNoProgram, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.why));
    StationRig rig({{ExitCode::kWritten, 0, 0}});
    rig.runEnds = c.why;
    EXPECT_EQ(rig.Run(), c.exitCode);
    EXPECT_EQ(rig.portsAtRun.size(), static_cast<std::size_t>(c.runs));
    EXPECT_TRUE(rig.recorded.counted.empty());
  }
}

// A port that opened once and then fails (an adapter pulled out) is looked
// at again, a pause apart, until it opens.
TEST(Station, WaitsForAPortThatWentAway) {
  StationRig rig({{ExitCode::kWritten, 1, 0}, {ExitCode::kWritten, 0, 0}}, 2);
  int looks = 0;
  rig.run = [&] {
    ++looks;
    if (looks >= 3 && looks <= 5) {
      rig.session.exitCode = ExitCode::kPortFailed;
      rig.link.control().ClearForRun();
      return RunOutcome{ExitCode::kPortFailed, false, RunEnd::kPortNotOpened};
    }
    return rig.StandInRun();
  };
  const std::uint64_t start = rig.clock.Now();
  EXPECT_EQ(rig.Run(), ExitCode::kWritten);
  EXPECT_EQ(rig.recorded.counted.size(), 2u);
  EXPECT_GE(rig.clock.Now() - start, 3u * Station::kLookMs);
  EXPECT_NE(
      std::find(rig.recorded.phases.begin(), rig.recorded.phases.end(), StationPhase::kNoPort),
      rig.recorded.phases.end());
}

// Between the runs nothing starts a second run in the middle of the
// station, Stop ends it, and the window cannot close; after it, it can.
TEST(Station, HoldsTheWindowBetweenItsRuns) {
  StationRig rig({{ExitCode::kWritten, 0, 2}, {ExitCode::kWritten, 0, 0}}, 2);
  rig.Run();
  ASSERT_EQ(rig.controlsAtProbe.size(), 3u);
  for (const WindowControls& controls : rig.controlsAtProbe) {
    EXPECT_FALSE(controls.program);
    EXPECT_TRUE(controls.stop);
  }
  EXPECT_TRUE(rig.window.CloseAllowed());
}

TEST(Station, WithoutAProgramEndsAtOnce) {
  StationRig rig({{ExitCode::kWritten, 0, 0}}, std::nullopt, 0);
  EXPECT_EQ(rig.Run(), ExitCode::kNoProgram);
  EXPECT_TRUE(rig.portsAtRun.empty());
}

}  // namespace
}  // namespace isp
