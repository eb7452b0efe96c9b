/*
 * Turns an image class into loader commands and runs them over the rig's link. A session starts
 * with a constructed SimulatedRig, goes through EnterAfterPowerCycle or another entry, then
 * OpenFlash, EraseFlash and commands made by BlockWrite. OpenFlash and EraseFlash read the class
 * from the link's target, which the rig's constructor sets from the device, so the commands match
 * the simulated loader. Failures are reported as test expectations and not as return values.
 */
#include "testkit/integration_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "common/protocol_constants.h"
#include "devices/image_class.h"
#include "testkit/link_pass.h"
#include "testkit/operator_prepares.h"

namespace isp::devsim::integration {

namespace {

template <std::size_t N>
ShortStr Bytes(const std::array<std::uint8_t, N>& bytes) {
  return ShortStr::FromBytes(bytes.data(), bytes.size());
}

ShortStr UnlockTriples(std::uint16_t reg, const std::array<std::uint8_t, 2>& keys) {
  // The register goes high byte first and is repeated before each key: 0x1234 with keys a and b
  // gives 31 12 34 a 12 34 b.
  const auto hi = static_cast<std::uint8_t>(reg >> 8);
  const auto lo = static_cast<std::uint8_t>(reg);
  return ShortStr{0x31, hi, lo, keys[0], hi, lo, keys[1]};
}

void Exec(Link& link, const ShortStr& command) {
  // These expectations don't stop the test, so later commands of a sequence are still sent after
  // one fails.
  EXPECT_EQ(link.ISPexec(command, false), WaitEnd::kDone);
  EXPECT_FALSE(link.control().Aborted()) << "command 0x" << std::hex << int{command[0]};
}

}  // namespace

DeviceSetup SetupFor(std::uint8_t deviceType, ImageClass imageClass) {
  DeviceSetup setup;
  setup.deviceType = deviceType;
  setup.loader.imageClass = imageClass;
  return setup;
}

SimulatedRig::SimulatedRig(DeviceSetup setup, const LineFaults& faults)
    : device(std::move(setup)), port(clock, device, faults) {
  line.SetChosenPort("COM1");
  testkit::ChangePass(link, [&](LinkSettings& pass) {
    pass.target = {device.Row().code, device.Loader().Info().id};
  });
}

void OperatorPrepares(SimulatedRig& rig, bool restartMode) {
  testkit::OperatorPrepares(rig.port, rig.device.Row(), restartMode);
}

void EnterAfterPowerCycle(SimulatedRig& rig) {
  rig.port.PowerCycle();
  // A failed ASSERT returns from this function only; a caller that must not go on has to check for
  // the fatal failure itself.
  ASSERT_TRUE(rig.line.RSinit(rig.device.Row().restartDivisor, 'N'));
  rig.link.RSclear(100);
  ASSERT_TRUE(AwaitPrompt(rig.link)) << "no prompt";
  ASSERT_TRUE(ReadyExchange(rig.link)) << "no ready text";
  ASSERT_NE(rig.link.ISPresync(), WaitEnd::kAborted);
  ASSERT_FALSE(rig.link.control().Aborted());
}

ShortStr HarmlessCommand(ImageClass c) {
  switch (ClassInfo(c).family) {
    case 'A':
      return ShortStr{0x8A, 0xFB, 0xFF};  // the timing command
    case 'D':
      return Bytes(protocol::kFlashKeyFirstD);
    default:
      break;
  }
  // These two classes are tested ahead of family B because they take the Lsb keys; OpenFlash keeps
  // the same order.
  if (c == ImageClass::kB52 || c == ImageClass::kB248) return Bytes(protocol::kFlashKeyFirstLsb);
  if (ClassInfo(c).family == 'B') return Bytes(protocol::kFlashKeyFirstMsb);
  if (c == ImageClass::kC28 || c == ImageClass::kC56) return ShortStr{'Z', 0x08};
  return UnlockTriples(protocol::kDataUnlockRegister, protocol::kDataUnlockKeys);
}

void OpenFlash(Link& link) {
  const ImageClass c = link.Target().imageClass;
  const ImageClassInfo& info = ClassInfo(c);
  if (info.family == 'A') {
    // The check exchange: eight bytes summing to the class's value, then
    // their complements.
    ShortStr open{'(', 1, 2, 3, 4, 5, 6, 7};
    const std::uint8_t sum =
        c == ImageClass::kA64 ? protocol::kCheckExchangeSumA64 : protocol::kCheckExchangeSumA32;
    // 1 to 7 add up to 28, so this byte brings the eight to the wanted sum modulo 256. For a sum
    // of 20 it would be 248, as 28 + 248 = 276 wraps to 20.
    open += static_cast<std::uint8_t>(sum - 28);
    ShortStr close{'T'};
    // Starts at 1 to leave out the '(' and ends at the byte added above; 1 becomes 0xFE.
    for (std::size_t i = 1; i <= 8; ++i) close += static_cast<std::uint8_t>(~open[i]);
    Exec(link, open);
    Exec(link, close);
  } else if (info.family == 'D') {
    Exec(link, Bytes(protocol::kFlashKeyFirstD));
    Exec(link, Bytes(protocol::kFlashKeySecondD));
  } else if (c == ImageClass::kB52 || c == ImageClass::kB248) {
    Exec(link, Bytes(protocol::kFlashKeyFirstLsb));
    Exec(link, Bytes(protocol::kFlashKeySecondLsb));
  } else if (info.family == 'B') {
    Exec(link, Bytes(protocol::kFlashKeyFirstMsb));
    Exec(link, Bytes(protocol::kFlashKeySecondMsb));
  } else if (info.HasOptionBytes()) {
    Exec(link, UnlockTriples(protocol::kDataUnlockRegister, protocol::kDataUnlockKeys));
    Exec(link, UnlockTriples(protocol::kProgramUnlockRegister, protocol::kProgramUnlockKeys));
  }
}

void EraseFlash(Link& link) {
  EXPECT_EQ(link.ISPexec(ShortStr{'k'}, true), WaitEnd::kDone);
  if (ClassInfo(link.Target().imageClass).family == 'A') {
    EXPECT_EQ(link.ISPexec(ShortStr{'k'}, true), WaitEnd::kDone);
  }
  EXPECT_FALSE(link.control().Aborted());
}

ShortStr BlockWrite(const ImageClassInfo& info, int block, const std::uint8_t* data) {
  ShortStr command{'#'};
  for (std::uint8_t b : BlockAddressBytes(info, block)) command += b;
  // Reads a full kBlockSize bytes, so a shorter last block must be padded by the caller.
  command += ShortStr::FromBytes(data, kBlockSize);
  return command;
}

std::string ReadBytes(Link& link, std::size_t n, std::uint32_t waitMs) {
  std::string bytes;
  link.control().Arm(waitMs);
  std::uint8_t b = 0;
  // The size is tested first, so no byte beyond n is taken off the line; a wait that ends
  // otherwise gives a shorter result.
  while (bytes.size() < n && link.WaitForByte(b) == WaitEnd::kDone) {
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

}  // namespace isp::devsim::integration
