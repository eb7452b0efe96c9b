#include "devsim/loader/link_adapter.h"

#include <gtest/gtest.h>

#include "common/protocol_constants.h"
#include "tool_side.h"

namespace isp::devsim::testing {
namespace {

TEST(LinkAdapter, FormOfEachDeviceType) {
  struct Case {
    std::uint8_t type;
    LinkForm form;
    std::uint8_t channel;
  };
  const Case cases[] = {{24, LinkForm::kHexFrames, 0}, {86, LinkForm::kHexFrames, 0},
                        {94, LinkForm::kGateway, 1},   {99, LinkForm::kGateway, 2},
                        {95, LinkForm::kGateway, 3},   {1, LinkForm::kRaw, 0},
                        {87, LinkForm::kRaw, 0}};
  for (const auto& c : cases) {
    const auto adapter = LinkAdapter::ForDeviceType(c.type);
    EXPECT_EQ(adapter.Form(), c.form) << int(c.type);
    EXPECT_EQ(adapter.GatewayChannel(), c.channel) << int(c.type);
  }
}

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
  const Case cases[] = {
      {"sound", good, payload},
      {"lower-case digit", lowerCase, {}},
      {"bad check", badCheck, {}},
      {"length does not match", wrongLength, {}},
      {"garbage before the frame", withGarbage, payload},
      {"raw bytes", Text("ISP"), {}},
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

// A device behind the gateway takes its frames whether the tool wraps them
// or talks to it directly; the gateway's own frames and those of other
// channels do not reach it.
TEST(LinkAdapter, GatewayDeviceAcceptsWrappedAndRawFrames) {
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

    EXPECT_EQ(wrapped(Text(protocol::kReadyRequest)), Text("ISP READY"));
    // The preamble goes out in three frames, the announcement in a fourth.
    Bytes resync = tool.Resync(0x27182818u);
    Bytes preamble(resync.begin(), resync.begin() + 5);
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(preamble), Bytes{});
    EXPECT_EQ(wrapped(Bytes(resync.begin() + 15, resync.end())), Text("+"));
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(wrapped(tool.CommandFrame({':', static_cast<std::uint8_t>(i), 0})), Text("+"));
      EXPECT_EQ(loader.Feed(adapter.FromTool(tool.CommandFrame({':', 0, 0}))), Text("+"));
    }
  }
}

// Raw command frames whose enciphered bytes happen to read "JQ" are not
// taken for gateway frames; a "JQ" outside a frame that is no sound gateway
// frame passes as it came.
TEST(LinkAdapter, JQInsideRawTrafficPassesUntouched) {
  ToolSide tool;
  Bytes frame;
  std::uint32_t state = 0;
  const Bytes write = [] {
    Bytes w = {'#', 0x00, 0x00, 0x00};
    w.resize(4 + kBlockSize, 0x5A);
    return w;
  }();
  for (;; ++state) {
    tool.cipher = {state, true};
    frame = tool.CommandFrame(write);
    const Bytes jq = {'J', 'Q'};
    const auto at = std::search(frame.begin(), frame.end(), jq.begin(), jq.end());
    if (at != frame.end() && at + 3 < frame.end() && at[2] <= 1) break;
  }
  auto adapter = LinkAdapter::ForDeviceType(95);
  EXPECT_EQ(adapter.FromTool(frame), frame);

  const Bytes notAFrame = {'J', 'Q', 0x00, 0x05, 0x03, 0x41, 0x42, 0x12, 0x34, 'J', 'J', 'Q'};
  Bytes wire = notAFrame;
  const Bytes real = GatewayFrame(3, Bytes{0x77});
  wire.insert(wire.end(), real.begin() + 2, real.end());  // the trailing "JQ" starts a sound frame
  Bytes expected(notAFrame.begin(), notAFrame.end() - 2);
  expected.push_back(0x77);
  EXPECT_EQ(adapter.FromTool(wire), expected);
}

TEST(LinkAdapter, RawDevicePassesEverything) {
  auto adapter = LinkAdapter::ForDeviceType(1);
  const Bytes wire = GatewayFrame(1, Bytes{0x01});
  EXPECT_EQ(adapter.FromTool(wire), wire);
  EXPECT_EQ(adapter.ToTool(Text("ISP ready")), Text("ISP ready"));
}

}  // namespace
}  // namespace isp::devsim::testing
