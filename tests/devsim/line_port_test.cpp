// The in-process line as the tool's serial port: the port list, exclusive
// opening, characters that take their time, what a port at the wrong speed
// hears, and a port that goes away.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/protocol_constants.h"
#include "devices/device_entry_table.h"
#include "devsim/app/app_options.h"
#include "devsim/line/simulated_line.h"
#include "testkit/virtual_clock_host.h"

namespace isp::devsim {
namespace {

struct Bench {
  testkit::VirtualClockHost clock{1000};
  SimulatedDevice device;
  SimulatedLine port;

  explicit Bench(std::uint8_t type, ImageClass c = ImageClass::kA32, LineFaults faults = {})
      : device(Setup(type, c)), port(clock, device, faults) {}

  static DeviceSetup Setup(std::uint8_t type, ImageClass c) {
    DeviceSetup setup;
    setup.deviceType = type;
    setup.loader.imageClass = c;
    return setup;
  }

  std::string ReadAll() {
    std::string bytes;
    std::uint8_t b = 0;
    while (port.ReadByte(b)) bytes.push_back(static_cast<char>(b));
    return bytes;
  }
  void Write(const std::string& s) {
    port.Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
};

TEST(LinePort, ListsOneExclusivePort) {
  Bench bench(1);
  EXPECT_EQ(bench.port.ListPorts(), std::vector<std::string>{"COM1"});
  EXPECT_FALSE(bench.port.Open("COM2", 9600, Parity::kNone));
  EXPECT_FALSE(bench.port.Open("COM1", 0, Parity::kNone));
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  EXPECT_FALSE(bench.port.Open("COM1", 9600, Parity::kNone)) << "already open";
  EXPECT_EQ(bench.port.ToolLine(), LineOf(12));
  bench.port.Close();
  EXPECT_FALSE(bench.port.IsOpen());
  EXPECT_TRUE(bench.port.Open("COM1", 4800, Parity::kEven));
  EXPECT_EQ(bench.port.ToolLine(), LineOf(24, 'E'));
}

// Switched on in restart mode, type 1's loader prompts at 9600 bit/s. The
// ready request (16 characters) and the ready text (9) then take 25
// character times: the last character of the answer is there after 26.04 ms.
TEST(LinePort, CharactersArriveAtTheLineSpeed) {
  Bench bench(1);
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  bench.port.PowerCycle();
  ASSERT_TRUE(bench.port.WaitReadable(100));
  EXPECT_EQ(bench.ReadAll(), "?");

  bench.Write(protocol::kReadyRequest);
  const std::uint64_t t0 = bench.clock.Now();
  std::string heard;
  for (const auto& [afterMs, total] : {std::pair{25u, 7u}, {26u, 8u}, {27u, 9u}, {300u, 9u}}) {
    bench.clock.AdvanceTo(t0 + afterMs);
    heard += bench.ReadAll();
    EXPECT_EQ(heard.size(), total) << afterMs << " ms";
  }
  EXPECT_EQ(heard, "ISP ready") << "and no more prompts once spoken to";
}

// The tool's port hears the device's characters at its own speed: a port at
// another speed reads garbage, one far slower nothing at all.
TEST(LinePort, PortAtAnotherSpeedHearsGarbage) {
  for (const std::uint8_t divisor : {1, 6, 12, 24, 96}) {
    SCOPED_TRACE(int{divisor});
    Bench bench(1);
    ASSERT_TRUE(bench.port.Open("COM1", 115200 / divisor, Parity::kNone));
    bench.port.PowerCycle();
    bench.clock.Sleep(1000);
    const std::string heard = bench.ReadAll();
    if (divisor == 12) {
      EXPECT_EQ(heard, std::string(heard.size(), '?'));
      EXPECT_GE(heard.size(), 9u) << "a prompt every 100 ms";
    } else if (divisor == 96) {
      EXPECT_EQ(heard, "");
    } else {
      EXPECT_GE(heard.size(), 9u);
      EXPECT_EQ(heard.find('?'), std::string::npos);
    }
  }
}

// Opening and closing discard what has arrived; closing first lets the
// written characters leave, as the product's port does.
TEST(LinePort, OpenAndCloseDiscardInputAndCloseDrainsOutput) {
  Bench bench(1);
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  bench.port.PowerCycle();
  bench.clock.Sleep(500);
  bench.Write(std::string(100, 'x'));
  const std::uint64_t written = bench.clock.Now();
  bench.port.Close();
  EXPECT_GE(bench.clock.Now(), written + 105) << "100 characters at 9600 bit/s";
  EXPECT_LE(bench.clock.Now(), written + 106);
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  EXPECT_EQ(bench.ReadAll(), "") << "the prompts that came meanwhile are gone";
  EXPECT_TRUE(bench.port.WaitReadable(150)) << "new ones still come";
}

// Waiting moves the clock; with a character waiting and no read since the
// last wait it costs a millisecond, so that a loop that never reads still
// sees time pass.
TEST(LinePort, WaitingCostsVirtualTime) {
  Bench bench(1);
  const std::uint64_t start = bench.clock.Now();
  EXPECT_FALSE(bench.port.WaitReadable(7)) << "no port open";
  EXPECT_EQ(bench.clock.Now(), start + 7);
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  EXPECT_FALSE(bench.port.WaitReadable(4));
  EXPECT_EQ(bench.clock.Now(), start + 11);
  bench.port.PowerCycle();
  ASSERT_TRUE(bench.port.WaitReadable(100));
  const std::uint64_t arrived = bench.clock.Now();
  EXPECT_TRUE(bench.port.WaitReadable(4));
  EXPECT_TRUE(bench.port.WaitReadable(4));
  EXPECT_EQ(bench.clock.Now(), arrived + 2);
  std::uint8_t b = 0;
  EXPECT_TRUE(bench.port.ReadByte(b));
  bench.port.PowerCycle();
  bench.clock.Sleep(30);
  const std::uint64_t before = bench.clock.Now();
  EXPECT_TRUE(bench.port.WaitReadable(4));
  EXPECT_EQ(bench.clock.Now(), before) << "a read came before this wait";
}

// A USB module leaves the port while it switches to its loader: the port is
// not listed and does not open, and the handle open before stays dead.
TEST(LinePort, UsbModuleLeavesThePortForAWhile) {
  const DeviceEntry& row = *FindDeviceEntry(87);
  const ShortStr frame = std::get<UsbEntry>(row.off.args).frame;
  Bench bench(87);
  ASSERT_TRUE(bench.port.Open("COM1", 115200, Parity::kNone));
  bench.Write(frame.str());
  bench.clock.Sleep(100);
  EXPECT_EQ(bench.ReadAll(), "ISP ready") << "its loader announces itself unasked";

  // The open port goes with the module: from the moment it leaves, the
  // port reports itself closed and takes no more characters.
  std::uint64_t goneAt = 0;
  for (int ms = 0; ms < 1000 && goneAt == 0; ++ms) {
    bench.clock.Sleep(1);
    if (!bench.port.IsOpen()) goneAt = bench.clock.Now();
  }
  ASSERT_NE(goneAt, 0u);
  EXPECT_TRUE(bench.port.ListPorts().empty());
  const std::string request(protocol::kReadyRequest);
  EXPECT_FALSE(
      bench.port.Write(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()));
  bench.port.Close();
  EXPECT_FALSE(bench.port.Open("COM1", 115200, Parity::kNone));

  std::uint64_t backAt = 0;
  for (int ms = 0; ms < 5000 && backAt == 0; ++ms) {
    bench.clock.Sleep(1);
    if (!bench.port.ListPorts().empty()) backAt = bench.clock.Now();
  }
  EXPECT_EQ(backAt - goneAt, AppOptions{}.usbAbsentMs) << "as long as a module's absence";
  EXPECT_TRUE(bench.port.Open("COM1", 115200, Parity::kNone));
  EXPECT_EQ(bench.device.Loader().AcceptedCommands(), 0);
}

// A handle opened before the port vanished hears nothing after it is back.
TEST(LinePort, HandleOpenWhenThePortVanishedStaysDead) {
  LineFaults faults;
  faults.vanishAfterCommands = 0;  // at once
  Bench bench(1, ImageClass::kA32, faults);
  ASSERT_TRUE(bench.port.Open("COM1", 9600, Parity::kNone));
  bench.port.PowerCycle();
  bench.clock.Sleep(500);
  EXPECT_EQ(bench.ReadAll(), "");
  EXPECT_TRUE(bench.port.ListPorts().empty());
  EXPECT_FALSE(bench.port.IsOpen());
  EXPECT_EQ(bench.port.Wire().PortEpoch(), 1u);
}

}  // namespace
}  // namespace isp::devsim
