// The assembled device: where it listens, and how its loader takes and
// gives back the line.
#include <gtest/gtest.h>

#include "devsim/line/simulated_device.h"

namespace isp::devsim {
namespace {

DeviceSetup DeviceOf(std::uint8_t type) {
  DeviceSetup setup;
  setup.deviceType = type;
  setup.loader.imageClass = ImageClass::kB24;
  return setup;
}

std::string Values(const std::vector<WireByte>& bytes) {
  std::string s;
  for (const WireByte& b : bytes) s.push_back(static_cast<char>(b.value));
  return s;
}

TEST(LineDevice, ListensWhereItsApplicationAndLoaderDo) {
  DeviceSetup evenParity = DeviceOf(92);
  evenParity.app.listenDivisor = 6;
  SimulatedDevice device(evenParity);
  EXPECT_TRUE(device.ListensAt(19200));
  EXPECT_EQ(device.ParityAt(19200), Parity::kEven);
  EXPECT_FALSE(device.ListensAt(4800));
  EXPECT_FALSE(device.LoaderRunning());

  SimulatedDevice gateway(DeviceOf(94));
  EXPECT_TRUE(gateway.ListensAt(115200)) << "its gateway does";

  SimulatedDevice keypad(DeviceOf(1));
  keypad.PowerOn(0);
  keypad.Tick(100);
  ASSERT_TRUE(keypad.LoaderRunning());
  EXPECT_EQ(keypad.LoaderLine(), LineOf(12));
  EXPECT_TRUE(keypad.ListensAt(9600));
  EXPECT_FALSE(keypad.ListensAt(4800)) << "its application no longer has the line";
  EXPECT_EQ(keypad.ParityAt(9600), Parity::kNone);
}

// After a power cycle the loader takes the line once its application has
// booted and prompts at the restart speed, over and over until spoken to.
TEST(LineDevice, PowerOnPromptsAtTheRestartSpeed) {
  SimulatedDevice device(DeviceOf(1));
  device.PowerOn(1000);
  device.Tick(1000);
  EXPECT_EQ(Values(device.TakeOutput()), "");
  for (std::uint32_t ms = 1001; ms <= 1320; ++ms) device.Tick(ms);
  const auto out = device.TakeOutput();
  EXPECT_EQ(Values(out), "????");
  for (const WireByte& b : out) EXPECT_EQ(b.line, LineOf(12));
  EXPECT_EQ(device.LoaderStarts(), 1);
}

// Hex-frame devices put every loader message into its own frame.
TEST(LineDevice, HexFrameDeviceFramesItsPrompt) {
  SimulatedDevice device(DeviceOf(24));
  device.PowerOn(0);
  for (std::uint32_t ms = 1; ms <= 30; ++ms) device.Tick(ms);
  // 0x00, "fl", one byte: "3F", and the frame check over "0013F".
  EXPECT_EQ(Values(device.TakeOutput()), std::string("\0fl0013FC8X", 11));
}

}  // namespace
}  // namespace isp::devsim
