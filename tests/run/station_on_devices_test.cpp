// A station over the real runs and presence probe, on the virtual clock,
// against a series of simulated keypads that an operator swaps on one line:
// each device is counted once, also one left on the line for a while after
// its run, and each is written or found the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "devsim/line/device_series.h"
#include "devsim/line/simulated_line.h"
#include "package_writer.h"
#include "run/presence_probe.h"
#include "run/programming_run.h"
#include "shell/start_up.h"
#include "shell/station.h"
#include "testkit/recording_events.h"
#include "testkit/run_rig.h"
#include "testkit/scripted_operator.h"
#include "testkit/virtual_clock_host.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kStationClass = ImageClass::kA32;
constexpr std::uint8_t kStationKeypad = 1;

// The devices stay on the line for a while after their restart, so that the
// station's first probe still finds each one there.
constexpr devsim::SeriesTiming kStationTiming{.stayMs = 2500, .idleMs = 20000, .gapMs = 1500};

// The updater's program, and the program the keypads hold before.
Bytes Program() {
  return ProgramImage(kStationClass, kStationKeypad, "1.06", 2);
}
Bytes Older() {
  return ProgramImage(kStationClass, kStationKeypad, "1.05", 1);
}

devsim::DeviceSetup Keypad(const Bytes& holds) {
  devsim::DeviceSetup setup = devsim::integration::SetupFor(kStationKeypad, kStationClass);
  setup.loader.flash = holds;
  return setup;
}

// The updater's objects as tools/isp wires them for a station, its events
// through the station's gate to the recorded front end.
struct StationOnDevices {
  StationOnDevices(const std::vector<Bytes>& held, std::uint32_t count)
      : series(Setups(held), kStationTiming, false),
        loader(settings, WriteUpdater(), resources, op, {}),
        station(shell, handler, shown, {"COM1", count}, [this] { return DeviceAnswers(run); }) {
    events.Add(shown);
    shown.Add(front);
    events.Add(window);
    session.nobodyAnswers = true;
    run.settings = &settings;
  }

  static std::vector<devsim::DeviceSetup> Setups(const std::vector<Bytes>& held) {
    std::vector<devsim::DeviceSetup> setups;
    for (const Bytes& flash : held) setups.push_back(Keypad(flash));
    return setups;
  }
  std::string WriteUpdater() {
    Bytes file(4096, 0x90);
    const Bytes package = pack::BuildPackage({Program()}, settings);
    file.insert(file.end(), package.begin(), package.end());
    const std::string path = dir.Path("updater").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return path;
  }
  int Shown(const std::string& text) const {
    const auto texts = front.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }

  TempDir dir;
  PackageSettings settings;
  MemoryResourceStore resources;
  testkit::VirtualClockHost clock{1000};
  devsim::DeviceSeries series;
  devsim::SimulatedLine port{clock, series};
  testkit::ScriptedOperator op;
  RunEventFanout events;
  RunEventGate shown;
  testkit::RecordingEvents front;
  SerialLine line{port, clock};
  Link link{line, clock, op, events};
  PortList ports{line, clock};
  PackageLoader loader;
  Session session;
  LoadedProgram program;
  ProgramList programs;
  WindowState window{programs};
  RunContext run{session, program, programs, loader, link, ports, events, op, window};
  ShellContext shell{run, window};
  ProgramHandler handler{shell, [this] { return Programowanie(run); }};
  Station station;
};

TEST(StationOnDevices, EachDeviceOnceWrittenOrTheSame) {
  const Bytes program = Program();
  const Bytes older = Older();
  const std::vector<Bytes> held = {older, program, older, older, program};
  StationOnDevices rig(held, 5);
  ASSERT_TRUE(LoadPackage(rig.shell));
  EXPECT_EQ(rig.station.Run(), ExitCode::kSame);

  const StationTally& tally = rig.station.Tally();
  ASSERT_EQ(tally.Count(), 5);
  ASSERT_EQ(rig.series.Devices().size(), 5u) << "every device was on the line";
  for (std::size_t i = 0; i < held.size(); ++i) {
    SCOPED_TRACE(i);
    const ExitCode expected = held[i] == program ? ExitCode::kSame : ExitCode::kWritten;
    EXPECT_EQ(tally.Devices()[i].outcome, expected);
    EXPECT_TRUE(FlashHolds(rig.series.Devices()[i].Loader().Flash(), ClassInfo(kStationClass),
                           program, held[i]));
  }
  // The devices before the last were still there at the first probe, which
  // entered and restarted them without a count or a line of its own.
  for (std::size_t i = 0; i + 1 < held.size(); ++i) {
    EXPECT_GE(rig.series.Devices()[i].LoaderStarts(), 2) << i;
  }
  EXPECT_EQ(rig.Shown("Starting ISP mode"), 5) << "the runs that looked in vain are not shown";
  EXPECT_EQ(rig.Shown("Restarting"), 5);
  EXPECT_EQ(rig.front.exitCodes, (std::vector<int>{6, 5, 6, 6, 5}));
  EXPECT_FALSE(rig.window.RunInProgress());
}

}  // namespace
}  // namespace isp::runtest
