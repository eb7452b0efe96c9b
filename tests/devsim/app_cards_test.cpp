/*
 * Runs simulated cards against the requests of a programming tool. CardBus puts cards on one line,
 * sends raw words and advances its own clock; the scan tests let the simulated tool side do the
 * asking through ToolBench. A card that accepts its request leaves its application and starts the
 * loader, which the tests check besides the reply.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/entry_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app/card_listener.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::ToolBench;

AppOptions AtAddress(std::uint8_t address) {
  AppOptions options;
  options.cardAddress = address;
  return options;
}

// Cards share one line: every card hears every byte and what they send is merged.
class CardBus {
 public:
  // Cards keep the order of the address list, so Card(1) has the second address.
  CardBus(std::uint8_t code, std::initializer_list<std::uint8_t> addresses) {
    for (auto a : addresses)
      cards_.push_back(std::make_unique<ApplicationModel>(code, AtAddress(a)));
  }
  ApplicationModel& Card(std::size_t i) { return *cards_[i]; }

  // The tool sends at 4800 bit/s, even parity; returns what it hears back.
  std::string Ask(const ShortStr& message, std::uint32_t listenMs = 400) {
    // Each card gets the byte before the clock moves by 3 ms, so they all hear it at the same
    // moment.
    for (std::size_t i = 0; i < message.size(); ++i) {
      for (auto& card : cards_) card->Feed(message[i], kLine, now_);
      now_ += 3;
    }
    std::string heard;
    for (std::uint32_t t = 0; t < listenMs; t += 10) {
      now_ += 10;
      for (auto& card : cards_) {
        card->Tick(now_);
        // Bytes are heard as the tool's line setting would receive them; where ReceiveAs yields
        // nothing, the byte is left out.
        for (const LineByte& b : card->TakeOutput())
          if (auto seen = ReceiveAs(b.value, b.line, kLine))
            heard.push_back(static_cast<char>(*seen));
      }
    }
    return heard;
  }

 private:
  // Divisor 24 of 115200 bit/s is 4800.
  const LineSetting kLine = LineOf(24, 'E');
  std::vector<std::unique_ptr<ApplicationModel>> cards_;
  // Runs on from one Ask to the next, so a repeat still pending after one call can arrive in a
  // later one.
  std::uint32_t now_ = 1000;
};

ShortStr Request(std::uint8_t address, std::string_view word) {
  ShortStr request{address};
  request += word;
  return request;
}

TEST(CardsTest, ACardAnswersOnlyRequestsForItsAddress) {
  CardBus bus(14, {3, 9});
  for (std::uint8_t address = 0; address < 16; ++address) {
    if (address == 3 || address == 9) continue;
    EXPECT_EQ(bus.Ask(Request(address, entry::kCardRequest14)), "") << int{address};
  }
  EXPECT_TRUE(bus.Card(0).InApplication());
  EXPECT_TRUE(bus.Card(1).InApplication());

  // The reply puts the address byte before the word. The card at 3 hears the same bytes and must
  // stay in its application.
  EXPECT_EQ(bus.Ask(Request(9, entry::kCardRequest14)), std::string("\x09") + "mca");
  EXPECT_TRUE(bus.Card(0).InApplication());
  ASSERT_TRUE(bus.Card(1).LoaderStarted().has_value());
  EXPECT_EQ(bus.Card(1).LoaderStarted()->divisor, 2);
}

TEST(CardsTest, AnotherWordIsRefusedUntilTheCardIsToldItWasHeard) {
  CardBus bus(15, {6});
  const std::string refusal = {'\x06', static_cast<char>(entry::kCardRefusal)};
  // Unanswered, the refusal comes again a few times.
  EXPECT_EQ(bus.Ask(Request(6, entry::kCardRequest14), 2000),
            refusal + refusal + refusal + refusal);
  // Told "!" at once, the card falls silent.
  EXPECT_EQ(bus.Ask(Request(6, entry::kCardRequest14), 100), refusal);
  // The 100 ms of listening above end before the first repeat; this message then stops the repeats
  // still due.
  EXPECT_EQ(bus.Ask(ShortStr{0x06, '!'}, 2000), "");
  // "!" for another address does not silence it.
  EXPECT_EQ(bus.Ask(Request(6, entry::kCardRequest14), 100), refusal);
  EXPECT_EQ(bus.Ask(ShortStr{0x07, '!'}, 400), refusal);
  EXPECT_TRUE(bus.Card(0).InApplication());
  // Its own word still works.
  EXPECT_EQ(bus.Ask(Request(6, entry::kCardRequest15)), std::string("\x06") + "mcb");
  EXPECT_FALSE(bus.Card(0).InApplication());
}

TEST(CardsTest, TheScanFindsTheLowestAnsweringCardOrTheChosenOne) {
  struct Case {
    std::uint8_t code;
    std::uint8_t chosen;  // 255: scan
    std::uint8_t expected;
  };
  for (const Case& c :
       {Case{14, 255, 4}, Case{14, 11, 11}, Case{15, 255, 4}, Case{16, 255, 4}, Case{60, 11, 11}}) {
    SCOPED_TRACE(::testing::Message() << "type " << int{c.code} << " address " << int{c.chosen});
    // Two cards on one line, the tool talking to both.
    ApplicationModel low(c.code, AtAddress(4));
    ApplicationModel high(c.code, AtAddress(11));
    ApplicationModel& target = c.expected == 4 ? low : high;
    ApplicationModel& other = c.expected == 4 ? high : low;
    ToolBench bench(target);
    bench.Attach(other);
    // std::get throws if the type's off entry is not a CardEntry, so the types listed must be card
    // devices.
    const auto& card = std::get<CardEntry>(FindDeviceEntry(c.code)->off.args);
    // Both cards are on the line: a scan must settle on 4 and leave 11 in its application, while a
    // chosen 11 must leave 4 alone.
    EXPECT_EQ(test::ToolCardScan(bench, card, c.chosen), c.expected);
    ASSERT_TRUE(target.LoaderStarted().has_value());
    EXPECT_EQ(target.LoaderStarted()->divisor, card.loaderDivisor);
    EXPECT_TRUE(other.InApplication());
  }
}

TEST(CardsTest, NoCardOnTheLineEndsTheScanAfterAddress15) {
  ApplicationModel absent(14, AtAddress(3));
  ToolBench bench(absent);
  bench.ForceLine(LineOf(24, 'N'));  // a card listening with even parity hears nothing useful
  const auto& card = std::get<CardEntry>(FindDeviceEntry(14)->off.args);
  // 255 asks for a scan; with no address answered the result is empty, not some default address.
  EXPECT_EQ(test::ToolCardScan(bench, card, 255), std::nullopt);
  EXPECT_TRUE(absent.InApplication());
}

TEST(CardsTest, NoiseAndStrayBytesDoNotMakeARequest) {
  CardBus bus(20, {2});
  EXPECT_EQ(bus.Ask(ShortStr{0x02, 'S', 0x01, 'A'}), "");  // an address inside cuts it
  EXPECT_EQ(bus.Ask(ShortStr{'S', 'I', 'A'}), "");         // no address at all
  EXPECT_EQ(bus.Ask(ShortStr{0x02, 'S', '1', 'A'}), "");   // not a word
  EXPECT_TRUE(bus.Card(0).InApplication());
  // A good request after the three broken ones shows that nothing left over from them blocks the
  // card.
  EXPECT_EQ(bus.Ask(Request(2, entry::kCardRequest20)), std::string("\x02") + "sia");
}

}  // namespace
}  // namespace isp::devsim
