// The gateway in front of a type 94 device passes on only sound frames of the
// device's channel: a re-synchronisation that the loader acknowledges with
// "+" gets no answer when its last frame is damaged, addressed elsewhere or
// not framed at all. Wired straight to the port, the device takes raw bytes
// only: the frames meant for a gateway are lost on it.
#include <gtest/gtest.h>

#include "devices/device_entry_table.h"
#include "devsim/integration_entry.h"
#include "testkit/integration_rig.h"
#include "testkit/link_pass.h"
#include "tool_side.h"

namespace isp::devsim::integration {
namespace {

using testing::Bytes;
using testing::GatewayFrame;

constexpr std::uint8_t kChannel94 = 1;
constexpr std::size_t kPreambleBytes = 15;  // three preambles of five bytes

void Put(SimulatedRig& rig, const Bytes& wire) {
  rig.port.Write(wire.data(), wire.size());
}

// The re-synchronisation as the tool sends it to the device: each preamble in
// a frame of its own, the announcement of the new state shaped by `last`.
void SendResync(SimulatedRig& rig, bool framed, Bytes (*last)(const Bytes& announcement)) {
  testing::ToolSide tool;
  const Bytes resync = tool.Resync(0x1357ACE0u);
  const Bytes announcement(resync.begin() + kPreambleBytes, resync.end());
  if (!framed) {
    Put(rig, resync);
    return;
  }
  for (std::size_t at = 0; at < kPreambleBytes; at += 5) {
    const Bytes preamble(resync.begin() + static_cast<std::ptrdiff_t>(at),
                         resync.begin() + static_cast<std::ptrdiff_t>(at + 5));
    Put(rig, GatewayFrame(kChannel94, preamble));
  }
  Put(rig, last(announcement));
}

Bytes Sound(const Bytes& body) {
  return GatewayFrame(kChannel94, body);
}

Bytes CheckDamaged(const Bytes& body) {
  Bytes frame = Sound(body);
  frame.back() ^= 0x01;
  return frame;
}

Bytes LengthTooLong(const Bytes& body) {
  Bytes frame = Sound(body);
  ++frame[3];
  return frame;
}

Bytes LengthTooShort(const Bytes& body) {
  Bytes frame = Sound(body);
  --frame[3];
  return frame;
}

Bytes Unframed(const Bytes& body) {
  return body;
}

Bytes OtherDevicesChannel(const Bytes& body) {
  return GatewayFrame(2, body);
}

Bytes GatewaysOwnChannel(const Bytes& body) {
  return GatewayFrame(0, body);
}

TEST(IntegrationGateway, OnlySoundFramesOfTheDevicesChannelAreAnswered) {
  struct Case {
    const char* name;
    bool direct;  // the device wired straight to the port
    bool framed;  // the preambles in gateway frames
    Bytes (*last)(const Bytes&);
    const char* answer;
  };
  const Case cases[] = {
      {"sound frames", false, true, Sound, "+"},
      {"damaged check", false, true, CheckDamaged, ""},
      {"length one too long", false, true, LengthTooLong, ""},
      {"length one too short", false, true, LengthTooShort, ""},
      {"announcement unframed", false, true, Unframed, ""},
      {"nothing framed", false, false, Unframed, ""},
      {"another device's channel", false, true, OtherDevicesChannel, ""},
      {"the gateway's own channel", false, true, GatewaysOwnChannel, ""},
      {"wired straight, raw", true, false, Unframed, "+"},
      {"wired straight, in gateway frames", true, true, Sound, ""},
      {"wired straight, preambles in gateway frames", true, true, Unframed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSetup setup = SetupFor(94, ImageClass::kC8);
    setup.app.directConnection = c.direct;
    SimulatedRig rig(setup);
    testkit::ChangePass(rig.link, [&](LinkSettings& pass) { pass.directConnection = c.direct; });
    rig.port.PowerCycle();
    ASSERT_TRUE(EnterIspMode(rig.link, *FindDeviceEntry(94), true));
    rig.link.RSclear(50);

    SendResync(rig, c.framed, c.last);
    EXPECT_EQ(ReadBytes(rig.link, 1, 500), c.answer);
    // Neither the gateway nor the device has lost its step: a
    // re-synchronisation in the wiring's own form is answered.
    rig.link.control().ClearAbort();
    SendResync(rig, !c.direct, Sound);
    EXPECT_EQ(ReadBytes(rig.link, 1, 500), "+");
  }
}

}  // namespace
}  // namespace isp::devsim::integration
