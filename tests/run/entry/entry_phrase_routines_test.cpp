// The entries that wake a device's application with a phrase: the GSM
// modules' six attempts, the fixed-speed tables and the testers, against a
// scripted port on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "devices/entry_constants.h"
#include "run/entry/entry_routines.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const ShortStr& s) {
  return Bytes(s.data(), s.data() + s.size());
}

bool StartsWith(const Bytes& bytes, const ShortStr& prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.data(), prefix.data() + prefix.size(), bytes.begin());
}

// The opens after the rig's own at 115200 bit/s.
std::vector<testkit::PortOpen> EntryOpens(const testkit::FakeSerialPort& port) {
  return {port.opens.begin() + 1, port.opens.end()};
}

// The writes that carry the phrase (the wake bursts go out separately).
std::vector<testkit::PortWrite> PhraseWrites(const testkit::FakeSerialPort& port,
                                             const ShortStr& phrase) {
  std::vector<testkit::PortWrite> writes;
  for (const auto& w : port.writes)
    if (StartsWith(w.bytes, phrase.Sub(0, 4))) writes.push_back(w);
  return writes;
}

const ShortStr kGsmPhrase(entry::kPhrase12);
// The first pacing slice of a wait may count up to this much of the time
// that passed before the wait was armed.
constexpr std::uint64_t kFirstSliceMs = 180;

TEST(EntryA, SilentModuleGetsSixAttemptsAtThreeSpeedsWithTheirWords) {
  testkit::LinkRig rig;
  EntryState state;
  EXPECT_EQ(ISPentryA(rig.link, {}, state, kGsmPhrase, 0), WaitEnd::kTimedOut);

  EXPECT_FALSE(rig.link.control().Aborted());  // the ready exchange finds out
  const auto opens = EntryOpens(rig.port);
  const std::vector<std::uint32_t> bauds = {19200, 9600, 4800, 19200, 9600, 4800};
  const std::vector<std::uint16_t> words = {entry::kEntryAFirstWord,  entry::kEntryASecondWord,
                                            entry::kEntryAFirstWord,  entry::kEntryAFirstWord,
                                            entry::kEntryASecondWord, entry::kEntryAFirstWord};
  ASSERT_EQ(opens.size(), bauds.size());
  const auto phrases = PhraseWrites(rig.port, kGsmPhrase);
  ASSERT_EQ(phrases.size(), bauds.size());
  for (std::size_t k = 0; k < bauds.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(opens[k].baud, bauds[k]);
    EXPECT_EQ(phrases[k].bytes, Of(kGsmPhrase + WordLowFirst(words[k])));
    EXPECT_EQ(phrases[k].baud, bauds[k]);
    // Each attempt listens about 1.1 s before the next one opens the port.
    if (k + 1 < bauds.size()) {
      EXPECT_GE(opens[k + 1].time - phrases[k].time, 1100u - kFirstSliceMs);
    }
  }
  EXPECT_EQ(state.entryWord, entry::kEntryAFirstWord);
}

// Variant 1: the delay byte d after a gap of 20·d ms, and from d > 0 on the
// answer is heard at 19200 bit/s for 150·d + 500 ms.
TEST(EntryA, VariantOneSendsTheDelayByteAfterItsGapAndListensAt19200) {
  testkit::LinkRig rig;
  EntryState state;
  EXPECT_EQ(ISPentryA(rig.link, {}, state, kGsmPhrase, 1), WaitEnd::kTimedOut);

  struct Attempt {
    std::uint32_t baud;
    std::uint8_t delay;
  };
  const std::vector<Attempt> attempts = {{19200, 0}, {9600, 3},  {4800, 3},
                                         {19200, 0}, {9600, 12}, {4800, 12}};
  const auto opens = EntryOpens(rig.port);
  std::size_t open = 0;
  std::size_t write = 0;
  for (std::size_t k = 0; k < attempts.size(); ++k) {
    SCOPED_TRACE(k);
    const Attempt& a = attempts[k];
    ASSERT_LT(open, opens.size());
    EXPECT_EQ(opens[open++].baud, a.baud);
    while (write < rig.port.writes.size() &&
           !StartsWith(rig.port.writes[write].bytes, kGsmPhrase.Sub(0, 4)))
      ++write;
    ASSERT_LT(write, rig.port.writes.size());
    const auto& phrase = rig.port.writes[write];
    std::uint64_t listenFrom = phrase.time;
    if (a.delay == 0) {
      EXPECT_EQ(phrase.bytes, Of(kGsmPhrase + ShortStr{0}));
    } else {
      EXPECT_EQ(phrase.bytes, Of(kGsmPhrase));
      const auto& last = rig.port.writes[write + 1];
      EXPECT_EQ(last.bytes, Bytes{a.delay});
      EXPECT_GE(last.time - phrase.time, 20u * a.delay);
      ASSERT_LT(open, opens.size());
      EXPECT_EQ(opens[open].baud, 19200u);
      listenFrom = opens[open++].time;
    }
    ++write;
    const std::uint64_t listenedUntil = open < opens.size() ? opens[open].time : rig.clock.Now();
    EXPECT_GE(listenedUntil - listenFrom, 150u * a.delay + 500 - 100 - kFirstSliceMs);
  }
  EXPECT_EQ(open, opens.size());
}

TEST(EntryA, APromptEndsTheAttempts) {
  testkit::LinkRig rig;
  rig.port.onWrite = [&](const Bytes& chunk) {
    if (StartsWith(chunk, kGsmPhrase) && rig.port.writes.back().baud == 4800)
      rig.port.DeliverAfter(30, {'x', '?'});
  };
  EntryState state;
  EXPECT_EQ(ISPentryA(rig.link, {}, state, kGsmPhrase, 0), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(EntryOpens(rig.port).size(), 3u);
  EXPECT_EQ(rig.port.Scheduled(), 0u);  // the prompt was taken
  EXPECT_EQ(state.entryWord, entry::kEntryAFirstWord);
}

const TableEntry& TableOf(std::uint8_t type) {
  return std::get<TableEntry>(FindDeviceEntry(type)->off.args);
}

// With parity, the phrase goes out with it and the answer is heard without:
// the port is closed and opened again in between.
TEST(EntryTable, EvenParityAttemptsListenWithoutParityAndSilenceAborts) {
  testkit::LinkRig rig;
  const TableEntry& table = TableOf(92);  // 19200 then 4800 bit/s, both with even parity
  EntryState state;
  EXPECT_EQ(ISPentryTable(rig.link, {}, state, table), WaitEnd::kAborted);

  EXPECT_TRUE(rig.link.control().Aborted());
  const auto opens = EntryOpens(rig.port);
  ASSERT_EQ(opens.size(), 4u);
  EXPECT_EQ(rig.port.closes, 4);  // every port but the last
  const std::vector<std::pair<std::uint32_t, Parity>> expected = {
      {19200, Parity::kEven}, {19200, Parity::kNone}, {4800, Parity::kEven}, {4800, Parity::kNone}};
  for (std::size_t i = 0; i < opens.size(); ++i) {
    EXPECT_EQ(opens[i].baud, expected[i].first) << i;
    EXPECT_EQ(opens[i].parity, expected[i].second) << i;
  }
  // The phrase and the first trailer byte, a gap, the second trailer byte,
  // all with parity.
  const auto phrases = PhraseWrites(rig.port, table.phrase);
  ASSERT_EQ(phrases.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const TableAttempt& attempt = table.attempts[i];
    EXPECT_EQ(phrases[i].bytes, Of(table.phrase + ShortStr{attempt.trailer[0]}));
    EXPECT_EQ(phrases[i].parity, Parity::kEven);
    const auto next = std::find_if(rig.port.writes.begin(), rig.port.writes.end(),
                                   [&](const auto& w) { return w.time > phrases[i].time; });
    ASSERT_NE(next, rig.port.writes.end());
    EXPECT_EQ(next->bytes, Bytes{attempt.trailer[1]});
    EXPECT_GE(next->time - phrases[i].time, 200u);
  }
  EXPECT_EQ(state.entryWord, table.attempts[1].Word());
}

TEST(EntryTable, APromptAtTheFirstSpeedEndsTheTable) {
  testkit::LinkRig rig;
  const TableEntry& table = TableOf(92);
  rig.port.onWrite = [&](const Bytes& chunk) {
    // Answers once the trailer is complete, after the tool has reopened the port.
    if (chunk == Bytes{table.attempts[0].trailer[1]}) rig.port.DeliverAfter(300, {'?'});
  };
  EntryState state;
  EXPECT_EQ(ISPentryTable(rig.link, {}, state, table), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_EQ(EntryOpens(rig.port).size(), 2u);
  EXPECT_EQ(rig.port.LastOpen()->parity, Parity::kNone);
  EXPECT_EQ(state.entryWord, table.attempts[0].Word());
}

TEST(EntryTester, SendsThePhraseWithTheTesterWordAndListensAt57600) {
  testkit::LinkRig rig;
  const ShortStr phrase(entry::kPhrase17);
  rig.port.onWrite = [&](const Bytes& chunk) {
    if (StartsWith(chunk, phrase)) rig.port.DeliverAfter(50, {'?'});
  };
  EntryState state;
  EXPECT_EQ(ISPentryTester(rig.link, {}, state, phrase), WaitEnd::kDone);

  EXPECT_FALSE(rig.link.control().Aborted());
  const auto phrases = PhraseWrites(rig.port, phrase);
  ASSERT_EQ(phrases.size(), 1u);
  EXPECT_EQ(phrases[0].bytes, Of(phrase + WordLowFirst(entry::kTesterEntryWord)));
  EXPECT_EQ(phrases[0].baud, 57600u);
  EXPECT_EQ(rig.port.LastOpen()->baud, 57600u);
  EXPECT_EQ(rig.port.Scheduled(), 0u);
  EXPECT_EQ(state.entryWord, entry::kTesterEntryWord);
}

}  // namespace
}  // namespace isp
