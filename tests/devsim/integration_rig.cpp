/*
 * Takes a test from a freshly built rig to a loader that is ready for block writes.
 * EnterAfterPowerCycle runs from power-on to the re-synchronised cipher, OpenFlash and EraseFlash
 * then prepare the flash, and BlockWrite only assembles a command that the caller sends. The steps
 * share the link's AbortFlag as their sign of failure, and those that differ by class go by the
 * image class, which the constructor puts into link.target.
 */
#include "devsim/integration_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "common/protocol_constants.h"
#include "package/image_class.h"

namespace isp::devsim::integration {

namespace {

template <std::size_t N>
ShortStr Bytes(const std::array<std::uint8_t, N>& bytes) {
  return ShortStr::FromBytes(bytes.data(), bytes.size());
}

// Both keys go to the same register in one command, high address byte first: register 0x1234 with
// keys 0xAA and 0x55 gives 31 12 34 AA 12 34 55.
ShortStr UnlockTriples(std::uint16_t reg, const std::array<std::uint8_t, 2>& keys) {
  const auto hi = static_cast<std::uint8_t>(reg >> 8);
  const auto lo = static_cast<std::uint8_t>(reg);
  return ShortStr{0x31, hi, lo, keys[0], hi, lo, keys[1]};
}

bool IsReady(const ImageClassInfo& info, std::string_view heard) {
  switch (info.readyMatch) {
    case ReadyMatch::kEquals:
      return heard == info.readyText;
    case ReadyMatch::kContains:
      return heard.find(info.readyText) != std::string_view::npos;
    case ReadyMatch::kEndsWith:
      return heard.ends_with(info.readyText);
  }
  return false;
}

// A failed command is recorded but does not stop the test, so OpenFlash goes on to its next one.
// The message prints the first byte, so the command must not be empty.
void Exec(Link& link, const ShortStr& command) {
  link.ISPexec(command, false);
  EXPECT_FALSE(link.AbortFlag) << "command 0x" << std::hex << int{command[0]};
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
  // Read back from the built device, so that the link and the loader agree on type and class.
  link.target.deviceType = device.Row().code;
  link.target.imageClass = device.Loader().Info().id;
}

bool AwaitPrompt(Link& link, std::uint32_t waitMs) {
  link.WaitCount = waitMs;
  std::uint8_t b = 0;
  while (!link.AbortFlag) {
    link.TimeSlice();
    // Other bytes are dropped; false comes back only once AbortFlag is up.
    if (link.ISPread(b) && b == '?') return true;
  }
  return false;
}

bool ReadyExchange(Link& link, bool sendRequest) {
  if (sendRequest) link.ISPsend(ShortStr(protocol::kReadyRequest), 0);
  const ImageClassInfo& info = ClassInfo(link.target.imageClass);
  link.WaitCount = 1400;
  std::string heard;
  for (;;) {
    link.TimeSlice();
    if (link.WaitCount < Link::kWaitFloorMs || link.AbortFlag) return false;
    std::uint8_t b = 0;
    if (!link.ISPread(b)) continue;
    heard.push_back(static_cast<char>(b));
    // Keeps the last nine characters: after "?ISP ready" the tenth pushes out the "?", so even
    // kEquals matches behind a stray prompt.
    if (heard.size() > 9) heard.erase(0, 1);
    if (IsReady(info, heard)) return true;
  }
}

void EnterAfterPowerCycle(SimulatedRig& rig) {
  rig.port.PowerCycle();
  // The port must be at the restart speed before the prompt can be read. A failing ASSERT leaves
  // only this function, and the calling test runs on unless it checks HasFatalFailure.
  ASSERT_TRUE(rig.line.RSinit(rig.device.Row().restartDivisor, 'N'));
  rig.line.RSclear(100);
  ASSERT_TRUE(AwaitPrompt(rig.link)) << "no prompt";
  ASSERT_TRUE(ReadyExchange(rig.link)) << "no ready text";
  rig.link.ISPresync();
  ASSERT_FALSE(rig.link.AbortFlag);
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
  // Tested ahead of family 'B', so that these two classes get the Lsb keys even where the family
  // test would match as well.
  if (c == ImageClass::kB52 || c == ImageClass::kB248) return Bytes(protocol::kFlashKeyFirstLsb);
  if (ClassInfo(c).family == 'B') return Bytes(protocol::kFlashKeyFirstMsb);
  if (c == ImageClass::kC28 || c == ImageClass::kC56) return ShortStr{'Z', 0x08};
  return UnlockTriples(protocol::kDataUnlockRegister, protocol::kDataUnlockKeys);
}

void OpenFlash(Link& link) {
  const ImageClass c = link.target.imageClass;
  const ImageClassInfo& info = ClassInfo(c);
  if (info.family == 'A') {
    // The check exchange: eight bytes summing to the class's value, then
    // their complements.
    ShortStr open{'(', 1, 2, 3, 4, 5, 6, 7};
    const std::uint8_t sum =
        c == ImageClass::kA64 ? protocol::kCheckExchangeSumA64 : protocol::kCheckExchangeSumA32;
    // The seven bytes above add up to 28, and the eighth makes up the rest modulo 256. For a sum
    // of 16 it would be 16 - 28 = 0xF4, as 28 + 244 = 272 = 256 + 16.
    open += static_cast<std::uint8_t>(sum - 28);
    ShortStr close{'T'};
    // Starts at 1 to skip the "(": 1 becomes 0xFE, 2 becomes 0xFD.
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
    // A class that matches no branch sends nothing at all.
    Exec(link, UnlockTriples(protocol::kDataUnlockRegister, protocol::kDataUnlockKeys));
    Exec(link, UnlockTriples(protocol::kProgramUnlockRegister, protocol::kProgramUnlockKeys));
  }
}

void EraseFlash(Link& link) {
  link.ISPexec(ShortStr{'k'}, true);
  if (ClassInfo(link.target.imageClass).family == 'A') link.ISPexec(ShortStr{'k'}, true);
  EXPECT_FALSE(link.AbortFlag);
}

// Reads exactly kBlockSize bytes, so data must point to at least that many.
ShortStr BlockWrite(const ImageClassInfo& info, int block, const std::uint8_t* data) {
  ShortStr command{'#'};
  for (std::uint8_t b : BlockAddressBytes(info, block)) command += b;
  command += ShortStr::FromBytes(data, kBlockSize);
  return command;
}

// A short or empty result is no failure here: the gateway test compares it with "" to prove
// silence.
std::string ReadBytes(Link& link, std::size_t n, std::uint32_t waitMs) {
  std::string bytes;
  link.WaitCount = waitMs;
  std::uint8_t b = 0;
  while (bytes.size() < n && link.WaitForByte(b)) bytes.push_back(static_cast<char>(b));
  return bytes;
}

}  // namespace isp::devsim::integration
