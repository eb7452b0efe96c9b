/*
 * Exercises the entries that need more than one plain phrase: speed searches, handshakes, retries,
 * delay bytes, frames, key exchange and power-on. Each test builds an ApplicationModel for a
 * device type and drives it through a ToolBench or directly, then looks at LoaderStarted and the
 * events to see whether, when and how the loader took over. Where the test must know which attempt
 * worked, it plays the entry by hand; otherwise it calls RunEntry.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/protocol_constants.h"
#include "devices/entry_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app/entry_listeners.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::RunEntry;
using test::ToolBench;

ShortStr LowFirst(std::uint16_t w) {
  return WordLowFirst(w);
}

// Fixes the speed the simulated device listens at and leaves the other options at their defaults.
AppOptions ListeningAt(std::uint8_t divisor) {
  AppOptions options;
  options.listenDivisor = divisor;
  return options;
}

// Types 3 and 8: the phrase goes out at five speeds; only the device's own
// speed starts the loader, and the prompt comes at 28800 bit/s.
TEST(SpecialEntriesTest, TheSpeedSearchFindsTheOneSpeedTheDeviceListensAt) {
  // Both the listening speeds and the tool's attempts come from the same table row, so each speed
  // of the search is tried as the device's own.
  const auto& search = std::get<SpeedSearchEntry>(FindDeviceEntry(3)->off.args);
  for (std::uint8_t listen : search.divisors) {
    SCOPED_TRACE(::testing::Message() << "listening at divisor " << int{listen});
    ApplicationModel model(3, ListeningAt(listen));
    ToolBench bench(model);
    std::uint8_t answeredAfter = 0;
    for (std::uint8_t s : search.divisors) {
      bench.Open(s);
      bench.Pause(100);
      bench.Wake();
      bench.Send(search.phrase + LowFirst(search.word));
      // The port changes to the answer speed before time passes, as the tool must be ready there
      // when the loader speaks.
      bench.Open(search.answerDivisor);
      bench.Pause(1000);
      if (model.LoaderStarted()) {
        answeredAfter = s;
        break;
      }
    }
    EXPECT_EQ(answeredAfter, listen);
    ASSERT_TRUE(model.LoaderStarted().has_value());
    EXPECT_EQ(model.LoaderStarted()->divisor, 4);
  }
}

// Type 7 checks the byte that ends the tool's reply.
TEST(SpecialEntriesTest, TheHandshakeWantsTheAnswerFirstAndTheRightCheckByte) {
  const auto& e = std::get<HandshakeEntry>(FindDeviceEntry(7)->off.args);
  // The prefix and the two word bytes make up the eight bytes that the check routine reads; the
  // check byte itself is added later.
  ShortStr reply = e.replyPrefix + LowFirst(e.word);
  const std::uint8_t check = test::ToolReplyCheck7(reply, e.checkStart, e.checkAddend);
  // The device's own calculation must agree with the separately written one of the tool, or the
  // cases below would test nothing useful.
  EXPECT_EQ(HandshakeCheck(reply, e.checkStart, e.checkAddend), check);
  struct Case {
    const char* what;
    bool greet;
    std::uint8_t check;
    bool starts;
  };
  // Adding 1 wraps from 255 to 0 at most, so the wrong check byte differs from the right one for
  // every value.
  for (const Case& c :
       {Case{"greeted, right check", true, check, true},
        Case{"greeted, wrong check", true, static_cast<std::uint8_t>(check + 1), false},
        Case{"not greeted", false, check, false}}) {
    SCOPED_TRACE(c.what);
    ApplicationModel model(7);
    ToolBench bench(model);
    bench.Open(24);
    if (c.greet) {
      bench.Send(e.greeting);
      // No pause is needed: sending the last byte of the greeting also ticks the model and
      // collects its output, and the answer must be there by then.
      EXPECT_EQ(bench.TakeHeard(), e.answer.str());
    }
    ShortStr full = reply;
    full += c.check;
    bench.Send(full);
    bench.Pause(50);
    EXPECT_EQ(model.LoaderStarted().has_value(), c.starts);
  }
}

TEST(SpecialEntriesTest, TheIsdnModuleTakesItsPhraseOnlyAfterAModemCommand) {
  const auto& e = std::get<ModemPhraseEntry>(FindDeviceEntry(11)->off.args);
  // The expected result is the loop variable itself: without the modem command the same phrase
  // must have no effect.
  for (bool modemFirst : {false, true}) {
    ApplicationModel model(11);
    ToolBench bench(model);
    bench.Open(12);
    if (modemFirst) {
      bench.Send(ShortStr("ate0\r"));
      EXPECT_EQ(bench.TakeHeard(), "\r\nOK\r\n");
    }
    bench.Wake();
    bench.Send(e.phrase + LowFirst(e.word));
    bench.Pause(50);
    EXPECT_EQ(model.LoaderStarted().has_value(), modemFirst);
  }
}

// Type 37: the byte after the phrase delays the loader, which answers at 19200 bit/s.
TEST(SpecialEntriesTest, TheDelayByteOfTheGsmVariantDelaysTheLoader) {
  // The delay is 100 ms for each unit of the byte, so 0, 3 and 12 stand for 0, 300 and 1200 ms.
  for (std::uint8_t d : {0, 3, 12}) {
    SCOPED_TRACE(int{d});
    ApplicationModel model(37, ListeningAt(12));
    ToolBench bench(model);
    bench.Open(12);
    bench.Wake();
    ShortStr bytes(entry::kPhrase37);
    bytes += d;
    bench.Send(bytes);
    const std::uint32_t sentAt = bench.NowMs();
    // The start is already known when the last byte has gone out, although its atMs may lie ahead
    // of the clock.
    ASSERT_TRUE(model.LoaderStarted().has_value());
    EXPECT_EQ(model.LoaderStarted()->divisor, 6);
    // For d = 3 the start must fall from 300 up to, but not including, 400 ms after the send.
    EXPECT_GE(model.LoaderStarted()->atMs, sentAt + 100u * d);
    EXPECT_LT(model.LoaderStarted()->atMs, sentAt + 100u * d + 100);
  }
}

TEST(SpecialEntriesTest, EachKeypad19BoardAnswersItsOwnTry) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    AppOptions options;
    options.hardwareVariant = variant;
    ApplicationModel model(19, options);
    ToolBench bench(model);
    const auto& e = std::get<RetriedPhraseEntry>(FindDeviceEntry(19)->off.args);
    int answeredTry = -1;
    // Stops at the first phrase that starts the loader, so answeredTry is the index of that phrase
    // and stays -1 if none does.
    for (std::size_t i = 0; i < e.phrases.size() && answeredTry < 0; ++i) {
      bench.Open(24);
      bench.Wake();
      bench.Send(e.phrases[i] + LowFirst(e.word), e.gapMs);
      bench.Pause(1000);
      if (model.LoaderStarted()) answeredTry = static_cast<int>(i);
    }
    EXPECT_EQ(answeredTry, variant);
  }
}

TEST(SpecialEntriesTest, AUsbModuleSpeaksAndThenLeavesThePortForAWhile) {
  AppOptions options;
  options.usbAbsentMs = 2500;
  ApplicationModel model(87, options);
  ToolBench bench(model);
  RunEntry(bench, model.Row(), false);
  const auto events = bench.TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  const auto& start = std::get<LoaderStart>(events[0]);
  EXPECT_EQ(start.divisor, 1);
  EXPECT_EQ(start.greeting, LoaderGreeting::kReadyTextUnasked);
  const auto& gone = std::get<PortGone>(events[1]);
  // The loader start is reported before the port goes away, both in the order of events and in
  // time.
  EXPECT_GT(gone.atMs, start.atMs);
  EXPECT_EQ(gone.forMs, 2500u);

  // Switched on instead, it simply waits at 115200 bit/s: no ready text, no re-plug.
  ApplicationModel restarted(96);
  // No bench is involved, so the time is given by hand and the events are taken from the model
  // itself.
  restarted.PowerOn(5000);
  const auto powered = restarted.TakeEvents();
  ASSERT_EQ(powered.size(), 1u);
  EXPECT_EQ(std::get<LoaderStart>(powered[0]).greeting, LoaderGreeting::kSilent);
}

TEST(SpecialEntriesTest, TheHexFramedCommandCountsOnlyInsideAFrame) {
  for (bool framed : {false, true}) {
    ApplicationModel model(86);
    ToolBench bench(model);
    bench.Open(2);
    const ShortStr command(entry::kCommand24);
    // The bench has no wrapping set here, because RunEntry was not called; the frame is therefore
    // built explicitly.
    bench.SendRaw(framed ? test::HostHexFrame(command) : command);
    bench.Pause(20);
    EXPECT_EQ(model.LoaderStarted().has_value(), framed);
  }
}

TEST(SpecialEntriesTest, TheGatewayPassesNothingOnUntilItIsPrepared) {
  struct Case {
    const char* what;
    bool prepare;
    bool direct;
    bool starts;
  };
  const DeviceEntry& row = *FindDeviceEntry(99);
  const auto& table = std::get<TableEntry>(row.off.args);
  // The phrase with the two trailer bytes of the first table attempt forms the complete entry,
  // which each case sends either bare or framed.
  ShortStr bytes = table.phrase;
  bytes += table.attempts[0].trailer[0];
  bytes += table.attempts[0].trailer[1];
  for (const Case& c :
       {Case{"prepared", true, false, true}, Case{"unprepared", false, false, false},
        Case{"wired straight", false, true, true}}) {
    SCOPED_TRACE(c.what);
    AppOptions options;
    options.directConnection = c.direct;
    ApplicationModel model(99, options);
    ToolBench bench(model);
    bench.Open(1);
    // The preparation travels on channel 0, while the entry for the device itself goes out on
    // channel 2.
    if (c.prepare) bench.SendRaw(test::GatewayFrame(0, row.off.gatewayPrep));
    bench.SendRaw(c.direct ? bytes : test::GatewayFrame(2, bytes));
    bench.Pause(20);
    EXPECT_EQ(model.LoaderStarted().has_value(), c.starts);
  }
  // A frame for another channel is not for this device.
  ApplicationModel model(99);
  ToolBench bench(model);
  bench.Open(1);
  bench.SendRaw(test::GatewayFrame(0, row.on.gatewayPrep));
  // The gateway is prepared this time, so the channel number is what keeps the loader from
  // starting.
  bench.SendRaw(test::GatewayFrame(1, bytes));
  bench.Pause(20);
  EXPECT_TRUE(model.GatewayPrepared());
  EXPECT_FALSE(model.LoaderStarted().has_value());
}

// Type 51 switched on serves both columns: the key exchange at 57600 bit/s and
// the plain prompt at 19200 bit/s, whichever the tool takes up.
TEST(SpecialEntriesTest, Panel51SwitchedOnOffersBothWaysIn) {
  {
    ApplicationModel model(51);
    ToolBench bench(model);
    model.PowerOn(bench.NowMs());
    const auto outcome = RunEntry(bench, model.Row(), false);
    ASSERT_TRUE(model.LoaderStarted().has_value());
    EXPECT_EQ(model.LoaderStarted()->divisor, 2);
    // Both ends must hold the same state after the exchange, since each enciphered byte changes it
    // and later traffic builds on it.
    EXPECT_EQ(model.LoaderStarted()->cipherState, outcome.cipherState);
  }
  {
    ApplicationModel model(51);
    ToolBench bench(model);
    model.PowerOn(bench.NowMs());
    bench.Open(6);
    ASSERT_TRUE(bench.AwaitTail("?", 300));
    // Hearing the prompt does not commit the device; it takes the tool's request at this speed to
    // choose the plain way.
    EXPECT_FALSE(model.LoaderStarted().has_value());
    bench.Send(ShortStr(std::string_view(protocol::kReadyRequest)));
    ASSERT_TRUE(model.LoaderStarted().has_value());
    EXPECT_EQ(model.LoaderStarted()->divisor, 6);
    EXPECT_FALSE(model.LoaderStarted()->cipherState.has_value());
    // The byte that woke the loader is handed on to it.
    EXPECT_EQ(model.LoaderStarted()->pendingInput, std::vector<std::uint8_t>{'I'});
  }
}

TEST(SpecialEntriesTest, AfterItsLoaderRestartsTheDeviceListensToItsEntryAgain) {
  ApplicationModel model(1);
  ToolBench bench(model);
  RunEntry(bench, model.Row(), false);
  ASSERT_TRUE(model.LoaderStarted().has_value());
  // While the loader runs, the application listens at no setting at all.
  EXPECT_TRUE(model.ListeningAt().empty());
  model.ReturnToApplication(bench.NowMs());
  EXPECT_TRUE(model.InApplication());
  EXPECT_FALSE(model.LoaderStarted().has_value());
  // The same entry runs a second time on the same model and bench, with the clock further on.
  RunEntry(bench, model.Row(), false);
  EXPECT_TRUE(model.LoaderStarted().has_value());
}

TEST(SpecialEntriesTest, EthernetModulesHandOverSilentlyAndIgnoreTheFillBytes) {
  ApplicationModel model(62);
  ToolBench bench(model);
  RunEntry(bench, model.Row(), false);
  ASSERT_TRUE(model.LoaderStarted().has_value());
  EXPECT_EQ(model.LoaderStarted()->greeting, LoaderGreeting::kSilent);
  // The fill bytes follow the phrase, so a second event would mean that one of them had been taken
  // for input.
  EXPECT_EQ(bench.TakeEvents().size(), 1u);
}

}  // namespace
}  // namespace isp::devsim
