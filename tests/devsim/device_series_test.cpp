// A series of devices on one in-process line, as a production station's
// operator swaps them: taken off once the tool has restarted them or left
// them alone, the next one put on after a gap, the last one left on.
#include "devsim/line/device_series.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "devsim/line/simulated_line.h"
#include "testkit/integration_rig.h"
#include "testkit/link_pass.h"

namespace isp::devsim {
namespace {

using integration::ReadBytes;

constexpr SeriesTiming kSeriesTiming{.stayMs = 500, .idleMs = 4000, .gapMs = 1500};

// Keypads of type 1, each switched on as it is put on the line, so that its
// loader prompts at 9600 bit/s; each holds a flash of its own mark.
std::vector<DeviceSetup> Keypads(int count) {
  std::vector<DeviceSetup> setups;
  for (int i = 0; i < count; ++i) {
    DeviceSetup setup = integration::SetupFor(1, ImageClass::kA32);
    setup.loader.flash.assign(16, static_cast<std::uint8_t>(0xA0 + i));
    setups.push_back(setup);
  }
  return setups;
}

// The tool's side: the link on the line to the series, on the virtual clock.
struct SeriesBench {
  explicit SeriesBench(int count) : series(Keypads(count), kSeriesTiming, true) {
    line.SetChosenPort("COM1");
    testkit::ChangePass(link, [](LinkSettings& pass) {
      pass.target = {1, ImageClass::kA32};
      pass.unattended = true;
      pass.bounds.retryAnswers = 0;
    });
  }

  // The loader of the device on the line, entered as after a power cycle,
  // then sent back to its program by the restart command.
  void EnterAndRestart() {
    ASSERT_TRUE(line.RSinit(12, 'N'));  // 9600 bit/s
    ASSERT_EQ(ReadBytes(link, 1), "?");
    ASSERT_TRUE(integration::ReadyExchange(link));
    ASSERT_EQ(link.ISPresync(), WaitEnd::kDone);
    ASSERT_EQ(link.ISPexec({0xF4}, false), WaitEnd::kDone);
    line.RSdone();
  }
  // Lets `ms` pass with the port closed.
  void Idle(std::uint32_t ms) {
    clock.Advance(ms);
    port.ListPorts();  // brings the line up to the clock
  }
  int OnLine() {
    const SimulatedDevice* device = series.OnLine();
    for (std::size_t i = 0; i < series.Devices().size(); ++i) {
      if (device == &series.Devices()[i]) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  testkit::VirtualClockHost clock{1000};
  DeviceSeries series;
  SimulatedLine port{clock, series};
  testkit::ScriptedOperator op;
  testkit::RecordingProgress progress;
  SerialLine line{port, clock};
  Link link{line, clock, op, progress};
};

TEST(DeviceSeries, ARestartedDeviceMakesWayForTheNext) {
  SeriesBench bench(2);
  bench.series.OnLine()->PowerOn(static_cast<std::uint32_t>(bench.clock.Now()));
  ASSERT_EQ(bench.OnLine(), 1);
  bench.EnterAndRestart();

  bench.Idle(kSeriesTiming.stayMs - 50);
  EXPECT_EQ(bench.OnLine(), 1) << "it stays for a while after its restart";
  bench.Idle(100);
  EXPECT_EQ(bench.OnLine(), 0) << "taken off";
  // The port stays; nobody answers on it.
  ASSERT_TRUE(bench.line.RSinit(12, 'N'));
  EXPECT_EQ(ReadBytes(bench.link, 1, 1200), "");
  bench.line.RSdone();

  bench.Idle(kSeriesTiming.gapMs);
  ASSERT_EQ(bench.OnLine(), 2) << "the next one, after the gap";
  EXPECT_EQ(bench.series.Devices()[1].Loader().Flash().front(), 0xA1);
  bench.series.OnLine()->PowerOn(static_cast<std::uint32_t>(bench.clock.Now()));
  bench.EnterAndRestart();
  bench.Idle(60000);
  EXPECT_EQ(bench.OnLine(), 2) << "the last one stays";
  EXPECT_EQ(bench.series.Devices().size(), 2u);
  EXPECT_EQ(bench.series.Devices()[0].Loader().Flash().front(), 0xA0) << "each keeps its flash";
}

// A device whose loader ran and that then heard nothing from the tool (a
// run that left it in its loader) is taken off after idleMs; one the tool
// never spoke to stays, however long.
TEST(DeviceSeries, ADeviceLeftAloneIsTakenOff) {
  SeriesBench bench(2);
  bench.series.OnLine()->PowerOn(static_cast<std::uint32_t>(bench.clock.Now()));
  bench.Idle(60000);
  EXPECT_EQ(bench.OnLine(), 1) << "never spoken to";

  ASSERT_TRUE(bench.line.RSinit(12, 'N'));
  ASSERT_EQ(ReadBytes(bench.link, 1), "?");
  ASSERT_TRUE(integration::ReadyExchange(bench.link));
  bench.line.RSdone();
  bench.Idle(kSeriesTiming.idleMs - 100);
  EXPECT_EQ(bench.OnLine(), 1);
  bench.Idle(200);
  EXPECT_EQ(bench.OnLine(), 0);
}

// The later devices are switched on when they are put on the line: a keypad
// prompts then, with nothing sent to it.
TEST(DeviceSeries, TheNextDeviceIsSwitchedOnAsItIsPutOn) {
  SeriesBench bench(2);
  bench.series.OnLine()->PowerOn(static_cast<std::uint32_t>(bench.clock.Now()));
  bench.EnterAndRestart();
  ASSERT_TRUE(bench.line.RSinit(12, 'N'));
  const std::string heard =
      ReadBytes(bench.link, 1, kSeriesTiming.stayMs + kSeriesTiming.gapMs + 1000);
  EXPECT_EQ(heard, "?");
  EXPECT_EQ(bench.OnLine(), 2);
}

TEST(DeviceSeries, RefusesWhatItCannotServe) {
  EXPECT_THROW(DeviceSeries({}, kSeriesTiming, false), std::invalid_argument);
  std::vector<DeviceSetup> setups = Keypads(2);
  setups[1].deviceType = 0;  // no such type in the catalogue
  EXPECT_THROW(DeviceSeries(setups, kSeriesTiming, false), std::invalid_argument);
}

}  // namespace
}  // namespace isp::devsim
