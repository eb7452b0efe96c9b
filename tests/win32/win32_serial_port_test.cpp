/*
 * Exercises the serial port class without a device: how names are compared, how extra names join
 * the port list, and what each call returns while no port is open. The open attempts are expected
 * to fail, so the calls after them run against a closed port.
 */
#include "win32/win32_serial_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace isp {
namespace {

TEST(Win32SerialPortTest, NamesOfOnePort) {
  Win32SerialPort port;
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"COM3", "COM3", true},   {"COM3", "com3", true},  {"COM3", "\\\\.\\COM3", true},
      {"COM3", "COM30", false}, {"COM3", "COM4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(port.SamePort(c.a, c.b), c.same) << c.a << " " << c.b;
}

// The list given to the constructor holds a repeat in another case and an empty name: the first
// spelling, COM250, stays, while com250 and the empty name are left out.
TEST(Win32SerialPortTest, ExtraPortsAreListedOnce) {
  Win32SerialPort port({"COM250", "com250", "", "COM251"});
  const std::vector<std::string> names = port.ListPorts();
  EXPECT_EQ(std::count(names.begin(), names.end(), "COM250"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "com250"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "COM251"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);
}

TEST(Win32SerialPortTest, AClosedPortDoesNothing) {
  Win32SerialPort port;
  EXPECT_FALSE(port.Open("COM249", 115200, Parity::kNone));
  EXPECT_FALSE(port.Open("", 115200, Parity::kNone));
  EXPECT_FALSE(port.IsOpen());
  std::uint8_t b = 0;
  EXPECT_FALSE(port.ReadByte(b));
  const std::uint8_t bytes[] = {1, 2};
  EXPECT_FALSE(port.Write(bytes, sizeof bytes));
  EXPECT_FALSE(port.Cts());
  port.SetDtr(true);
  port.Close();
  const ReadWait wait = port.ArmReadWait();
  EXPECT_FALSE(wait.byteWaiting);
  EXPECT_EQ(wait.event, nullptr);
  // Without a port the wait still pauses, so that a loop around it does not spin.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.WaitReadable(30));
  // The bound is 25 ms for a 30 ms wait, which leaves room for a coarse system timer.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(25));
}

}  // namespace
}  // namespace isp
