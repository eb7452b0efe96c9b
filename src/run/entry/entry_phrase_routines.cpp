// The entries that wake the application with a phrase at one speed or a few:
// the GSM modules, the loaders at fixed speeds and the testers.
#include <array>

#include "devices/entry_constants.h"
#include "link/wire_form.h"
#include "run/entry/entry_routines.h"

namespace isp {

namespace {

// One attempt of the GSM modules' entry.
struct EntryAAttempt {
  std::uint8_t divisor;
  std::uint8_t delay;  // variant 1: the byte after the phrase, and its gap of 20 ms per unit
  std::uint16_t word;  // variant 0: the entry word after the phrase
};
constexpr std::array<EntryAAttempt, 6> kEntryAAttempts = {{
    {6, 0, entry::kEntryAFirstWord},
    {12, 3, entry::kEntryASecondWord},
    {24, 3, entry::kEntryAFirstWord},
    {6, 0, entry::kEntryAFirstWord},
    {12, 12, entry::kEntryASecondWord},
    {24, 12, entry::kEntryAFirstWord},
}};
// Variant 1's loaders answer at 19200 bit/s whatever speed woke them.
constexpr std::uint8_t kEntryAAnswerDivisor = 6;
constexpr std::uint8_t kEntryARestartDivisor = 6;
// An attempt gives up when less than this is left of its reply time.
constexpr std::uint32_t kEntryAFloorMs = 100;

constexpr std::uint32_t kTableReplyMs = 1800;
// The gateway needs a moment between the wake burst and the phrase.
constexpr std::uint32_t kTableGatewayPauseMs = 125;

constexpr std::uint8_t kTesterDivisor = 2;
constexpr std::uint8_t kTesterRestartDivisor = 6;

}  // namespace

WaitEnd ISPentryA(Link& link, const EntryOptions& options, EntryState& state,
                  const ShortStr& phrase, std::uint8_t variant) {
  SerialLine& line = link.line();
  if (options.restartMode) {
    line.RSinit(kEntryARestartDivisor, 'N');
    return AwaitPrompt(link, options.FinalCountdown(true));
  }
  for (const EntryAAttempt& attempt : kEntryAAttempts) {
    state.entryWord = attempt.word;
    line.RSinit(attempt.divisor, 'N');
    link.RSclear(60);
    link.ISPwake();
    std::uint32_t replyMs = EntryOptions::kPromptWaitMs;
    if (variant == 0) {
      link.ISPsend(phrase + WordLowFirst(state.entryWord), 0);
    } else {
      link.ISPsend(phrase + ShortStr{attempt.delay},
                   static_cast<std::uint16_t>(20 * attempt.delay));
      replyMs = 150u * attempt.delay + 500;
      if (attempt.delay != 0) {
        link.RSclear(60);
        line.RSinit(kEntryAAnswerDivisor, 'N');
      }
    }
    const WaitEnd end = AwaitPromptAbove(link, replyMs, kEntryAFloorMs);
    if (end != WaitEnd::kTimedOut) return end;
  }
  return WaitEnd::kTimedOut;
}

WaitEnd ISPentryTable(Link& link, const EntryOptions& options, EntryState& state,
                      const TableEntry& table) {
  SerialLine& line = link.line();
  if (options.restartMode) {
    line.RSinit(table.restartDivisor, 'N');
    return AwaitPrompt(link, options.FinalCountdown(true));
  }
  WaitEnd end = WaitEnd::kTimedOut;
  for (const TableAttempt& attempt : table.attempts) {
    line.RSinit(attempt.divisor, attempt.parity);
    link.RSclear(100);
    state.entryWord = attempt.Word();
    link.ISPwake();
    if (IsGatewayDevice(link.Target().deviceType) &&
        link.Pause(kTableGatewayPauseMs) == WaitEnd::kAborted) {
      return WaitEnd::kAborted;
    }
    // The phrase and the first trailer byte, a gap, the second trailer byte.
    link.ISPsend(table.phrase + ShortStr{attempt.trailer[0], attempt.trailer[1]}, 200);
    if (attempt.parity != 'N') {
      // The answer comes without parity.
      link.RSclear(60);
      line.RSdone();
      link.RSclear(60);
      line.RSinit(attempt.divisor, 'N');
    }
    end = AwaitPromptAbove(link, kTableReplyMs, RunControl::kWaitFloorMs);
    if (end != WaitEnd::kTimedOut) break;
  }
  if (end != WaitEnd::kTimedOut) return end;
  // No prompt at any of the speeds fails the entry.
  link.control().Abort();
  return WaitEnd::kAborted;
}

WaitEnd ISPentryTester(Link& link, const EntryOptions& options, EntryState& state,
                       const ShortStr& phrase) {
  SerialLine& line = link.line();
  if (!options.restartMode) {
    state.entryWord = entry::kTesterEntryWord;
    line.RSinit(kTesterDivisor, 'N');
    link.RSclear(100);
    link.ISPwake();
    link.ISPsend(phrase + WordLowFirst(state.entryWord), 0);
  }
  line.RSinit(options.restartMode ? kTesterRestartDivisor : kTesterDivisor, 'N');
  link.RSclear(0);
  return AwaitPrompt(link, options.FinalCountdown(options.restartMode));
}

}  // namespace isp
