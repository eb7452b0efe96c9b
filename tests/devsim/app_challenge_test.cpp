/*
 * Plays the tool's side of the challenge against a simulated application and checks when that
 * application gives way to its loader. The bench carries bytes and simulated time between the two.
 * Running the service function makes the device send its challenge line, TakeHeard hands that line
 * over, ToolChallengeAnswer computes the reply, and InApplication shows whether it was accepted.
 * The line has to be read before an answer can be computed, as each answer belongs to one
 * challenge.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/wrap_math.h"
#include "devices/entry_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app/challenge_listener.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::ToolBench;

// A panel of type 53 whose operator has just run service function 09.
struct Challenged {
  explicit Challenged(std::uint8_t code = 53, AppOptions options = {})
      : model(code, options), bench(model) {
    // A direct connection overrides the wrap the type's row would choose, so type 95 can be tested
    // with and without its gateway.
    bench.SetWrap(options.directConnection ? test::Wrap::kRaw : test::WrapFor(model.Row()),
                  model.Row().gatewayChannel);
    bench.Open(1);
    model.RunServiceFunction(bench.NowMs());
    bench.Pause(1);
  }
  // Must stay declared before bench: members are initialised in declaration order, and bench is
  // built from the model.
  ApplicationModel model;
  ToolBench bench;
};

TEST(ChallengeTest, TheLineIsIspEightBytesAndCrRepeatedUntilAnswered) {
  Challenged device;
  const std::string first = device.bench.TakeHeard();
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first.substr(0, 3), "ISP");
  EXPECT_EQ(first[11], '\r');
  device.bench.Pause(ChallengeListener::kRepeatMs);
  EXPECT_EQ(device.bench.TakeHeard(), first);
  // Once the tool starts answering the device stops repeating.
  device.bench.Send(ShortStr("R"));
  // Two intervals, so a repeat would have fallen due if the device were still sending.
  device.bench.Pause(ChallengeListener::kRepeatMs * 2);
  EXPECT_EQ(device.bench.TakeHeard(), "");
}

TEST(ChallengeTest, TheRightAnswerStartsTheKeyExchangeAndNothingElseDoes) {
  struct Case {
    const char* what;
    bool tamper;
    LineSetting line;
  };
  for (const Case& c :
       {Case{"right answer", false, LineOf(1)}, Case{"one byte wrong", true, LineOf(1)},
        Case{"right answer at 57600", false, LineOf(2)}}) {
    SCOPED_TRACE(c.what);
    Challenged device;
    const ShortStr line(device.bench.TakeHeard());
    ShortStr answer = test::ToolChallengeAnswer(line);
    // The cast wraps 0xFF to 0x00, so the changed byte differs from the right one whatever its
    // value.
    if (c.tamper) answer.Set(5, static_cast<std::uint8_t>(answer[5] + 1));
    device.bench.ForceLine(c.line);
    device.bench.Pause(125);
    device.bench.Send(answer);
    device.bench.Open(1);
    device.bench.Pause(300);
    // The third case sends the correct bytes at 115200 / 2 = 57600 bit/s, so content alone is not
    // enough. The check below searches for the prompts, so other bytes heard before them do not
    // matter.
    const bool accepted = !c.tamper && c.line == LineOf(1);
    // An accepted answer: the loader announces itself for the key exchange.
    EXPECT_EQ(device.bench.TakeHeard().find("????????") != std::string::npos, accepted);
    // Accepting the answer is enough to leave the application; no key request is sent here.
    EXPECT_EQ(device.model.InApplication(), !accepted);
  }
}

TEST(ChallengeTest, TheAnswerWordAndTransformAreTheDevices) {
  // The device's own check agrees with the tool's computation for many challenges.
  for (int seed = 1; seed < 40; ++seed) {
    ChallengeBytes bytes{};
    // Products are cut to a byte: seed 7 with i = 1 gives 259 + 11 = 270, stored as 14.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(seed * 37 + i * 11);
    ChallengeListener listener(bytes, false, 1, 0);
    EXPECT_EQ(listener.ExpectedAnswer(), test::ToolChallengeAnswer(listener.Line())) << seed;
  }
}

// Type 95 receives its answer one character at a time, each behind the prefix
// with its check byte, in gateway frames or, wired straight, as they are.
TEST(ChallengeTest, Type95TakesItsAnswerCharacterByCharacter) {
  struct Case {
    const char* what;
    bool direct;
    bool prepare;
    bool badCheck;
    bool accepted;
  };
  for (const Case& c : {Case{"through the gateway", false, true, false, true},
                        Case{"wired straight", true, false, false, true},
                        Case{"gateway not prepared", false, false, false, false},
                        Case{"wrong check byte", false, true, true, false}}) {
    SCOPED_TRACE(c.what);
    AppOptions options;
    options.directConnection = c.direct;
    Challenged device(95, options);
    if (c.prepare) {
      device.bench.SendRaw(test::GatewayFrame(0, ShortStr(entry::kGatewayPrep95)));
      EXPECT_TRUE(device.model.GatewayPrepared());
    }
    const ShortStr answer = test::ToolChallengeAnswer(ShortStr(device.bench.TakeHeard()));
    for (std::size_t i = 0; i < answer.size(); ++i) {
      ShortStr message(entry::kChallengeCharPrefix95);
      message += answer[i];
      // The sum is cut to eight bits before the rotation. Flipping the lowest bit afterwards makes
      // every check byte wrong while the characters stay right.
      auto x = Rol8(static_cast<std::uint8_t>(entry::kChallengeCharStart95 + answer[i]));
      if (c.badCheck) x ^= 1;
      message += x;
      device.bench.Send(message);
      device.bench.Pause(60);
    }
    device.bench.Pause(300);
    EXPECT_EQ(device.model.InApplication(), !c.accepted);
  }
}

TEST(ChallengeTest, WithoutTheServiceFunctionThereIsNoChallenge) {
  ApplicationModel model(54);
  ToolBench bench(model);
  bench.Open(1);
  bench.Pause(10000);
  EXPECT_EQ(bench.TakeHeard(), "");
  // The service function at a time the options set.
  AppOptions options;
  options.serviceFunctionAtMs = 3000;
  ApplicationModel later(54, options);
  ToolBench laterBench(later);
  laterBench.Open(1);
  // The pauses add up to 1900 and then 2100 ms, so they enclose the 3000 ms mark only while the
  // bench's clock reads between about 900 and 1100 after Open.
  laterBench.Pause(1900);
  EXPECT_EQ(laterBench.TakeHeard(), "");
  laterBench.Pause(200);
  EXPECT_EQ(laterBench.TakeHeard().substr(0, 3), "ISP");
}

}  // namespace
}  // namespace isp::devsim
