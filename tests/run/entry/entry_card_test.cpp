// The monitoring cards' entry: a scan over the addresses 0..15 at 4800 bit/s
// with even parity, or a fixed address asked until its card answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "link/recording_status.h"
#include "run/entry/entry_routines.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using Bytes = std::vector<std::uint8_t>;

const CardEntry& CardOf(std::uint8_t type) {
  return std::get<CardEntry>(FindDeviceEntry(type)->off.args);
}

Bytes Request(std::uint8_t addr, const ShortStr& word) {
  Bytes b(1 + word.size(), addr);
  std::copy(word.data(), word.data() + word.size(), b.begin() + 1);
  return b;
}

std::vector<Bytes> Written(const testkit::FakeSerialPort& port) {
  std::vector<Bytes> chunks;
  for (const auto& w : port.writes) chunks.push_back(w.bytes);
  return chunks;
}

// The words shown, each once while it stands.
std::vector<std::string> Shown(const std::vector<std::string>& words) {
  std::vector<std::string> shown;
  std::unique_copy(words.begin(), words.end(), std::back_inserter(shown));
  return shown;
}

std::vector<std::string> AddressesUpTo(int last) {
  std::vector<std::string> words;
  for (int a = 0; a <= last; ++a) words.push_back("#" + std::to_string(a));
  return words;
}

struct ScanCase {
  std::uint8_t type;
  bool alternating;
};

TEST(EntryCard, ScanWithoutCardAsksEveryAddressAndLeavesTheVerdictToTheReadyExchange) {
  for (const ScanCase c : {ScanCase{14, false}, ScanCase{15, true}}) {
    SCOPED_TRACE(int{c.type});
    testkit::LinkRig rig;
    const CardEntry& card = CardOf(c.type);
    EntryState state;
    test::RecordingStatus status;
    EXPECT_EQ(ISPentryCard(rig.link, {}, state, card, status), WaitEnd::kTimedOut);

    EXPECT_EQ(Shown(status.words), AddressesUpTo(15));
    std::vector<Bytes> requests;
    for (std::uint8_t a = 0; a < 16; ++a) {
      // With two words each address is asked the alternative one first.
      if (c.alternating) requests.push_back(Request(a, card.altRequest));
      requests.push_back(Request(a, card.request));
    }
    EXPECT_EQ(Written(rig.port), requests);
    EXPECT_EQ(rig.port.LastOpen()->baud, 4800u);
    EXPECT_EQ(rig.port.LastOpen()->parity, Parity::kEven);
    EXPECT_EQ(state.cardAddress, EntryState::kEveryCardAddress);
    EXPECT_EQ(rig.link.control().RemainingMs(), 1200u);
    EXPECT_FALSE(rig.link.control().Aborted());
  }
}

// Card 1 answers another word and is told so; card 3 answers behind line
// noise; the port then goes to the loader's speed for the prompt.
TEST(EntryCard, TheCardThatAnswersIsFoundBehindNoiseAndOthersAreTold) {
  testkit::LinkRig rig;
  const CardEntry& card = CardOf(14);
  rig.port.onWrite = [&](const Bytes& chunk) {
    if (chunk == Request(1, card.request)) rig.port.DeliverAfter(20, {1, 0x15});
    if (chunk == Request(3, card.request)) {
      rig.port.DeliverAfter(20, Request(3, card.answer));
      rig.port.DeliverAfter(10, {0xFF, 0x80});
      rig.port.DeliverAfter(500, {'?'});
    }
  };
  EntryState state;
  test::RecordingStatus status;
  EXPECT_EQ(ISPentryCard(rig.link, {}, state, card, status), WaitEnd::kDone);

  EXPECT_EQ(state.cardAddress, 3);
  EXPECT_EQ(Shown(status.words), AddressesUpTo(3));
  const auto written = Written(rig.port);
  EXPECT_NE(std::find(written.begin(), written.end(), Bytes{1, '!'}), written.end());
  EXPECT_EQ(written.back(), Request(3, card.request));
  EXPECT_EQ(rig.port.LastOpen()->baud, 115200u / card.loaderDivisor);
  EXPECT_EQ(rig.port.LastOpen()->parity, Parity::kNone);
  EXPECT_EQ(rig.port.Scheduled(), 0u);  // the prompt was taken
  EXPECT_FALSE(rig.link.control().Aborted());
}

// A fixed address is asked until its card answers: only Stop, or the limit
// of an unattended run, ends that.
TEST(EntryCard, AFixedAddressIsAskedUntilStopOrTheRunsLimit) {
  for (const std::uint32_t limit : {0u, 600000u}) {
    SCOPED_TRACE(limit);
    testkit::LinkRig rig;
    const std::uint64_t start = rig.clock.Now();
    rig.clock.At(start + 1200000, [&] { rig.link.control().Stop(); });
    EntryState state;
    state.cardAddress = 5;
    test::RecordingStatus status;
    EXPECT_EQ(ISPentryCard(rig.link, {.openWaitLimitMs = limit}, state, CardOf(14), status),
              WaitEnd::kAborted);

    EXPECT_TRUE(rig.link.control().Aborted());
    EXPECT_EQ(rig.link.control().Stopped(), limit == 0);
    EXPECT_GE(rig.clock.Now() - start, limit == 0 ? 1200000u : limit);
    const auto written = Written(rig.port);
    ASSERT_FALSE(written.empty());
    for (const Bytes& w : written) EXPECT_EQ(w, Request(5, CardOf(14).request));
    EXPECT_TRUE(status.words.empty());
    EXPECT_EQ(state.cardAddress, 5);
  }
}

}  // namespace
}  // namespace isp
