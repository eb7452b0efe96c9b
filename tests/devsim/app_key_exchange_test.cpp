/*
 * Plays the tool's side of the key exchange against a device whose loader wants a key before it
 * starts. The device announces itself in bursts of prompts, the tool sends a request enciphered
 * from the start value, and the reply carries back four request bytes and a proposed cipher state.
 * The tool confirms under that state, and the loader starts with the state the confirmation leaves
 * behind. CommandFrame moves the cipher on, so frames must be built in the order they are sent,
 * and a failed exchange begins again from the start value.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/protocol_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app/key_exchange_listener.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::CommandFrame;
using test::ToolBench;
using test::ToolCipher;

// Eight bytes: four of the tool's choice, which the device echoes, and four of filler, which it
// checks. Tests pass another filler to have the request refused.
ShortStr KeyRequest(std::array<std::uint8_t, 4> filler = protocol::kKeyRequestFiller) {
  ShortStr request{0x11, 0x22, 0x33, 0x44};
  for (auto b : filler) request += b;
  return request;
}

ShortStr Confirmation() {
  ShortStr confirmation;
  for (auto b : protocol::kKeyConfirmation) confirmation += b;
  return confirmation;
}

// Reads bytes 4 to 7 with the lowest byte first: 78 56 34 12 in hexadecimal gives 0x12345678. The
// reply must hold at least eight bytes. The inner cast stops a negative char from spreading its
// sign into the higher bits.
std::uint32_t StateOf(const std::string& reply) {
  std::uint32_t state = 0;
  for (int i = 0; i < 4; ++i)
    state |= std::uint32_t{static_cast<std::uint8_t>(reply[4 + i])} << (8 * i);
  return state;
}

AppOptions Seeded(std::uint32_t seed) {
  AppOptions options;
  options.seed = seed;
  return options;
}

// A device of type 76 switched on: its loader agrees a key at 115200 bit/s.
struct SwitchedOn {
  explicit SwitchedOn(std::uint32_t seed = 7) : model(76, Seeded(seed)), bench(model) {
    // The port is opened before power comes on, so the first burst is heard too.
    bench.Open(1);
    model.PowerOn(bench.NowMs());
  }
  ApplicationModel model;
  ToolBench bench;
};

TEST(KeyExchangeTest, TheDeviceAnnouncesItselfInBurstsOfEightPrompts) {
  SwitchedOn device;
  // Bursts fall at the start and after one and two intervals, which makes 3 x 8 = 24 prompts;
  // stopping 10 ms short keeps out the fourth.
  device.bench.Pause(KeyExchangeListener::kAnnounceIntervalMs * 3 - 10);
  EXPECT_EQ(device.bench.TakeHeard(), std::string(24, '?'));
  EXPECT_FALSE(device.model.LoaderStarted().has_value());
  // The application has already been left although the loader has not started: the exchange lies
  // between the two.
  EXPECT_FALSE(device.model.InApplication());
}

TEST(KeyExchangeTest, TheAgreedStateReachesTheLoaderAndMatchesTheTool) {
  SwitchedOn device;
  ToolCipher cipher{protocol::kKeyExchangeStart, true};
  device.bench.Pause(20);
  // Discards the first burst, so that the eight bytes awaited below are the reply and not prompts.
  device.bench.TakeHeard();
  device.bench.Send(CommandFrame(KeyRequest(), cipher));
  ASSERT_TRUE(device.bench.AwaitCount(8, 100));
  const std::string reply = device.bench.TakeHeard();
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(reply.substr(0, 4), "\x11\x22\x33\x44");  // the request's first bytes come back
  // The confirmation has to be enciphered from the proposed state; one made from the start value
  // is refused.
  cipher.state = StateOf(reply);
  device.bench.Send(CommandFrame(Confirmation(), cipher));

  const auto& started = device.model.LoaderStarted();
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(started->divisor, 1);
  // The state after the confirmation, as the tool's cipher left it.
  EXPECT_EQ(started->cipherState, cipher.state);
  EXPECT_EQ(started->greeting, LoaderGreeting::kPromptUntilSpoken);
}

TEST(KeyExchangeTest, TheProposedStateComesFromTheDevicesSeed) {
  std::vector<std::uint32_t> states;
  // The repeated 7 shows that a seed gives the same state again, and the 8 that the state is not a
  // constant.
  for (std::uint32_t seed : {7u, 7u, 8u}) {
    SwitchedOn device(seed);
    ToolCipher cipher{protocol::kKeyExchangeStart, true};
    device.bench.Pause(20);
    device.bench.TakeHeard();
    device.bench.Send(CommandFrame(KeyRequest(), cipher));
    device.bench.AwaitCount(8, 100);
    states.push_back(StateOf(device.bench.TakeHeard()));
  }
  EXPECT_EQ(states[0], states[1]);
  EXPECT_NE(states[0], states[2]);
}

TEST(KeyExchangeTest, ABadRequestGetsNoReplyAndTheAnnouncementGoesOn) {
  struct Case {
    const char* what;
    ShortStr request;
    std::uint32_t startState;
  };
  const Case cases[] = {
      {"wrong filler", KeyRequest({0x4B, 0x45, 0x59, 0x3F}), protocol::kKeyExchangeStart},
      {"wrong length", ShortStr{0x11, 0x22, 0x33, 0x44, 0x4B, 0x45, 0x59},
       protocol::kKeyExchangeStart},
      {"wrong start state", KeyRequest(), protocol::kKeyExchangeStart + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchedOn device;
    device.bench.Pause(20);
    device.bench.TakeHeard();
    ToolCipher cipher{c.startState, true};
    device.bench.Send(CommandFrame(c.request, cipher));
    // Long enough for a reply but too short for the next burst, so silence here means the request
    // was refused.
    device.bench.Pause(5);
    EXPECT_EQ(device.bench.TakeHeard(), "");
    device.bench.Pause(KeyExchangeListener::kAnnounceIntervalMs);
    EXPECT_EQ(device.bench.TakeHeard(), "????????");
    EXPECT_FALSE(device.model.LoaderStarted().has_value());
  }
}

TEST(KeyExchangeTest, AWrongOrMissingConfirmationStartsTheExchangeOver) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed under the start value" : "never confirmed");
    SwitchedOn device;
    device.bench.Pause(20);
    ToolCipher cipher{protocol::kKeyExchangeStart, true};
    device.bench.Send(CommandFrame(KeyRequest(), cipher));
    device.bench.AwaitCount(8, 100);
    device.bench.TakeHeard();
    // The device waits this long for a confirmation that never comes, whereas a wrong one makes it
    // give up at once, hence 0 in that case.
    std::uint32_t quietMs = KeyExchangeListener::kConfirmationWaitMs;
    if (confirm) {
      ToolCipher stale{protocol::kKeyExchangeStart, true};
      device.bench.Send(CommandFrame(Confirmation(), stale));
      quietMs = 0;
    }
    // No burst until one interval after giving up, so none is taken for a reply.
    device.bench.Pause(quietMs + KeyExchangeListener::kAnnounceIntervalMs - 20);
    EXPECT_EQ(device.bench.TakeHeard(), "");
    // The pause above ended 20 ms before the burst was due; 40 ms more carries the clock 20 ms
    // past it.
    device.bench.Pause(40);
    EXPECT_EQ(device.bench.TakeHeard(), "????????");
    EXPECT_FALSE(device.model.LoaderStarted().has_value());

    // The tool's next attempt, from the start value again, succeeds.
    const auto state =
        test::ToolKeyExchange(device.bench, KeyEntry{1, 1, false, true, 1200, false}, 1200);
    ASSERT_TRUE(state.has_value());
    ASSERT_TRUE(device.model.LoaderStarted().has_value());
    EXPECT_EQ(device.model.LoaderStarted()->cipherState, state);
  }
}

TEST(KeyExchangeTest, ADamagedRequestDoesNotSpoilTheNextOne) {
  SwitchedOn device;
  ToolCipher cipher{protocol::kKeyExchangeStart, true};
  ShortStr damaged = CommandFrame(KeyRequest(), cipher);
  // Flipping one bit guarantees a changed byte. The frame is damaged after it was built, so its
  // contents no longer agree with the cipher.
  damaged.Set(5, static_cast<std::uint8_t>(damaged[5] ^ 0x40));
  device.bench.Pause(20);
  device.bench.SendRaw(damaged);
  device.bench.Pause(KeyExchangeListener::kAnnounceIntervalMs);
  const auto state =
      test::ToolKeyExchange(device.bench, KeyEntry{1, 1, false, true, 1200, false}, 1200);
  ASSERT_TRUE(state.has_value());
  ASSERT_TRUE(device.model.LoaderStarted().has_value());
  EXPECT_EQ(device.model.LoaderStarted()->cipherState, state);
}

TEST(KeyExchangeTest, TheDeviceIsQuietWhileTheRequestComesIn) {
  SwitchedOn device(7);
  // Drops what the device has sent since power on, so a prompt heard later would be a new one.
  device.model.TakeOutput();
  ToolCipher cipher{protocol::kKeyExchangeStart, true};
  const ShortStr frame = CommandFrame(KeyRequest(), cipher);
  // Half a frame, then a long pause: no burst may cut into it.
  device.bench.SendRaw(frame.Sub(0, 6));
  device.bench.TakeHeard();
  // Two intervals would bring two bursts if the half frame did not hold them back.
  device.bench.Pause(KeyExchangeListener::kAnnounceIntervalMs * 2);
  EXPECT_EQ(device.bench.TakeHeard(), "");
  // The rest completes the same frame: the device must have kept the first part through the pause,
  // as it now replies.
  device.bench.SendRaw(frame.Sub(6));
  EXPECT_TRUE(device.bench.AwaitCount(8, 50));
}

TEST(KeyExchangeTest, AGatewayDeviceAgreesItsKeyThroughGatewayFrames) {
  ApplicationModel model(94);
  ToolBench bench(model);
  model.PowerOn(bench.NowMs());
  // RunEntry plays the whole exchange here, preparation frame included, so the test compares only
  // the cipher states the two sides end with.
  const auto outcome = test::RunEntry(bench, *FindDeviceEntry(94), true);
  EXPECT_TRUE(model.GatewayPrepared());
  ASSERT_TRUE(outcome.cipherState.has_value());
  ASSERT_TRUE(model.LoaderStarted().has_value());
  EXPECT_EQ(model.LoaderStarted()->cipherState, outcome.cipherState);
}

}  // namespace
}  // namespace isp::devsim
