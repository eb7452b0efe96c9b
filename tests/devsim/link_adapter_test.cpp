#include "devsim/loader/link_adapter.h"

#include <gtest/gtest.h>

#include "common/protocol_constants.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

// A hex-frame device behind its adapter: every message in and out is a
// frame, and the loader sees only payloads.
TEST(LinkAdapter, HexFrameDeviceTalksInFrames) {
  auto adapter = LinkAdapter::ForDeviceType(24);
  LoaderConfig config;
  config.imageClass = ImageClass::kB56;
  LoaderModel loader(config);
  ToolSide tool;
  const auto exchange = [&](const Bytes& payload) {
    return ReplyFramePayload(adapter.ToTool(loader.Feed(adapter.FromTool(HostHexFrame(payload)))));
  };
  EXPECT_EQ(ReplyFramePayload(adapter.ToTool(loader.Start())), Text("?"));
  EXPECT_EQ(exchange(Text(protocol::kReadyRequest)), Text("ISP-Ready"));
  EXPECT_EQ(exchange(tool.Resync(0x31415926u)), Text("+"));
  const Bytes version = exchange(tool.CommandFrame({'Y'}));
  EXPECT_EQ(version.size(), 6u);
  EXPECT_EQ(version[0], 'v');
}

TEST(LinkAdapter, DamagedHostFramesAreDropped) {
  const Bytes payload = {0x41, 0x42, 0x43};
  const Bytes good = HostHexFrame(payload);
  ASSERT_EQ(good.size(), 16u);  // 0x00, FLW, 003, six digits, two check digits, X

  struct Case {
    const char* name;
    Bytes wire;
    Bytes delivered;
  };
  Bytes lowerCase = HostHexFrame(Bytes{0x1A});
  lowerCase[8] = 'a';
  Bytes badCheck = good;
  badCheck[13] = badCheck[13] == '0' ? '1' : '0';
  Bytes wrongLength = good;
  wrongLength[6] = '2';
  Bytes withGarbage = Text("noise");
  withGarbage.insert(withGarbage.end(), good.begin(), good.end());
  const Bytes longest = Repeat(0xA5, 255);
  const Case cases[] = {
      {"sound", good, payload},
      {"lower-case digit", lowerCase, {}},
      {"bad check", badCheck, {}},
      {"length does not match", wrongLength, {}},
      {"garbage before the frame", withGarbage, payload},
      {"raw bytes", Text("ISP"), {}},
      {"255 payload bytes", HostHexFrame(longest), longest},
      {"256 payload bytes", HostHexFrame(Repeat(0xA5, 256)), {}},
  };
  for (const auto& c : cases) {
    auto adapter = LinkAdapter::ForDeviceType(86);
    EXPECT_EQ(adapter.FromTool(c.wire), c.delivered) << c.name;
  }
}

TEST(LinkAdapter, LongRepliesAreSplitIntoFrames) {
  const auto adapter = LinkAdapter::ForDeviceType(24);
  Bytes reply(300);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i);
  const Bytes wire = adapter.ToTool(reply);
  EXPECT_EQ(wire.size(), (2 * 255 + 9) + (2 * 45 + 9));
  EXPECT_EQ(ReplyFramePayload(wire), reply);
  EXPECT_EQ(adapter.ToTool(Bytes{}), Bytes{});
  // A known frame: two bytes 0x1A 0x2B.
  const Bytes frame = adapter.ToTool(Bytes{0x1A, 0x2B});
  EXPECT_EQ(std::string(frame.begin() + 1, frame.begin() + 10), "fl0021A2B");
}

// The gateway frame of one byte 0x01 for type 94, as the tool builds it.
TEST(LinkAdapter, GatewayFrameOfOneByte) {
  const Bytes wire = GatewayFrame(1, Bytes{0x01});
  EXPECT_EQ(wire, Bytes({'J', 'Q', 0x00, 0x04, 0x01, 0x01, 0xFF, 0xF9}));
  auto adapter = LinkAdapter::ForDeviceType(94);
  EXPECT_EQ(adapter.FromTool(wire), Bytes{0x01});
}

// A device behind the gateway takes the frames of its channel and nothing
// else: the gateway's own frames, other channels' frames and raw bytes do
// not reach it.
TEST(LinkAdapter, GatewayDeviceTakesOnlyTheFramesOfItsChannel) {
  for (const std::uint8_t type : {94, 95, 99}) {
    SCOPED_TRACE(int(type));
    auto adapter = LinkAdapter::ForDeviceType(type);
    const std::uint8_t channel = adapter.GatewayChannel();
    LoaderConfig config;
    config.imageClass = ImageClass::kC130;
    LoaderModel loader(config);
    ToolSide tool;
    const auto wrapped = [&](const Bytes& body) {
      return loader.Feed(adapter.FromTool(GatewayFrame(channel, body)));
    };
    ASSERT_EQ(loader.Start(), Text("?"));
    EXPECT_EQ(adapter.FromTool(GatewayFrame(0, Bytes{0x04, 0xFE})), Bytes{});
    EXPECT_EQ(adapter.TakeControlFrames(), std::vector<Bytes>{Bytes({0x04, 0xFE})});
    EXPECT_EQ(adapter.FromTool(GatewayFrame(channel % 3 + 1, Bytes{0x55})), Bytes{});
    EXPECT_EQ(adapter.FromTool(Text(protocol::kReadyRequest)), Bytes{});

    EXPECT_EQ(wrapped(Text(protocol::kReadyRequest)), Text("ISP READY"));
    // The preamble goes out in three frames, the announcement in a fourth.
    Bytes resync = tool.Resync(0x27182818u);
    Bytes preamble(resync.begin(), resync.begin() + 5);
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(Bytes(resync.begin() + 15, resync.end())), Text("+"));
    for (int i = 0; i < 50; ++i) {
      ToolSide unframed = tool;
      EXPECT_EQ(adapter.FromTool(unframed.CommandFrame({':', 0, 0})), Bytes{});
      EXPECT_EQ(wrapped(tool.CommandFrame({':', static_cast<std::uint8_t>(i), 0})), Text("+"));
    }
  }
}

// The gateway drops every frame that is not sound, and finds the next sound
// frame after it even where a damaged frame swallowed its start.
TEST(LinkAdapter, GatewayDropsAllButSoundFrames) {
  const Bytes body = {0x41, 0x00, 0x42};
  const Bytes sound = GatewayFrame(1, body);
  const Bytes readsJQ = Text("xJQ");
  const auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Bytes badCheck = sound;
  badCheck[badCheck.size() - 2] ^= 0x80;
  Bytes longer = sound;
  ++longer[3];
  Bytes shorter = sound;
  --shorter[3];
  Bytes tooShortForACheck = sound;
  tooShortForACheck[3] = 2;
  const Bytes cut(sound.begin(), sound.begin() + 6);
  const Bytes longest = Repeat(0x4A, 255);

  struct Case {
    const char* name;
    Bytes wire;
    Bytes delivered;
  };
  const Case cases[] = {
      {"sound", sound, body},
      {"two sound frames", join(sound, sound), join(body, body)},
      {"a body that reads JQ", GatewayFrame(1, readsJQ), readsJQ},
      {"raw bytes", body, {}},
      {"raw bytes that read JQ", Text("JQJQ"), {}},
      {"bad check", badCheck, {}},
      {"length one too long", longer, {}},
      {"length one too short", shorter, {}},
      {"bad check, then a sound frame", join(badCheck, sound), body},
      {"length too long, then a sound frame", join(longer, sound), body},
      {"length too short for a check, then a sound frame", join(tooShortForACheck, sound), body},
      {"cut short, then a sound frame", join(cut, sound), body},
      {"noise, then a sound frame", join(Text("xJJQ"), sound), body},
      {"255 body bytes", GatewayFrame(1, longest), longest},
  };
  for (const auto& c : cases) {
    auto adapter = LinkAdapter::ForDeviceType(94);
    EXPECT_EQ(adapter.FromTool(c.wire), c.delivered) << c.name;
    EXPECT_EQ(adapter.TakeControlFrames(), std::vector<Bytes>{}) << c.name;
  }
}

// Wired straight to the port, a gateway device takes the bytes as they come,
// but a frame meant for a gateway is lost on it, envelope and body; bytes that
// only begin like a frame are bytes like any other.
TEST(LinkAdapter, DirectlyConnectedGatewayDeviceTakesRawBytesOnly) {
  const auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  Bytes damaged = GatewayFrame(1, Bytes{0x01});
  damaged.back() ^= 0x01;
  const struct {
    const char* name;
    Bytes wire;
    Bytes delivered;
  } cases[] = {
      {"raw bytes", Text("ISP"), Text("ISP")},
      {"a sound frame of its channel", GatewayFrame(1, Bytes{0x01}), {}},
      {"a sound frame for the gateway", GatewayFrame(0, Bytes{0x04, 0xFE}), {}},
      {"raw bytes around a frame", join(join(Text("ab"), GatewayFrame(1, Text("x"))), Text("cd")),
       Text("abcd")},
      {"a damaged frame", damaged, damaged},
      {"a J that starts nothing", Text("xJy"), Text("xJy")},
  };
  for (const auto& c : cases) {
    auto adapter = LinkAdapter::ForDeviceType(94, true);
    EXPECT_EQ(adapter.FromTool(c.wire), c.delivered) << c.name;
  }
}

TEST(LinkAdapter, RawDevicePassesEverything) {
  auto adapter = LinkAdapter::ForDeviceType(1);
  const Bytes wire = GatewayFrame(1, Bytes{0x01});
  EXPECT_EQ(adapter.FromTool(wire), wire);
  EXPECT_EQ(adapter.ToTool(Text("ISP ready")), Text("ISP ready"));
}

}  // namespace
}  // namespace isp::devsim::testing
