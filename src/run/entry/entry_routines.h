#pragma once

#include <cstdint>

#include "common/short_string.h"
#include "devices/device_entry_table.h"
#include "link/link.h"
#include "link/progress_sink.h"

// The family entry routines: each makes a device leave its application and
// start its resident ISP loader, and ends with the port open at the speed the
// loader talks at, waiting for the loader's prompt "?". They return done when
// the prompt came, timed out when their attempts were used up, and aborted
// when the run was (Stop, a countdown that ran out); the caller then asks the
// loader whether it is ready, unless aborted.
namespace isp {

// How an entry runs.
struct EntryOptions {
  // The operator brings the device into ISP mode by switching it off and on:
  // the routines (all but ISPentryKey, whose arguments say it) then send
  // nothing and wait for the prompt at the loader's power-on speed.
  bool restartMode = false;
  // Waits that have no limit of their own (the prompt after a power cycle, a
  // card at a fixed address, a loader that agrees a key) end after this many
  // ms as if their countdown ran out; 0 leaves them open until the prompt
  // comes or the operator stops. An unattended run sets it, so it never hangs.
  std::uint32_t openWaitLimitMs = 0;

  // The countdown of a wait of `waitMs`, where kUntimed means no limit.
  std::uint32_t CountdownFor(std::uint32_t waitMs) const {
    return waitMs == kUntimed ? openWaitLimitMs : waitMs;
  }
  // The countdown of the final prompt wait: open in restart mode (or when the
  // routine's argument asks for no limit), 1200 ms otherwise.
  std::uint32_t FinalCountdown(bool untimed) const {
    return CountdownFor(untimed ? kUntimed : kPromptWaitMs);
  }

  static constexpr std::uint32_t kPromptWaitMs = 1200;
};

// What an entry leaves for the later steps of the run.
struct EntryState {
  // The loader line-speed word sent last after an entry phrase (EntryWord);
  // the identification compares it with the family's fast word.
  std::uint16_t entryWord = 0;
  // The monitoring card's address (RunCardAddr): 0..15, or 255 to try every
  // address; ISPentryCard leaves the address of the card that answered.
  std::uint8_t cardAddress = kEveryCardAddress;

  static constexpr std::uint8_t kEveryCardAddress = 255;
};

// The final prompt wait of every entry: arms the countdown with `countdownMs`
// (0: none) and takes bytes until the loader's "?" came (done) or the run is
// aborted. Other bytes are ignored; `lastByte` is the last byte taken (left as
// it was when none came). There is no floor: a countdown that runs out aborts
// the run, which ends the wait.
WaitEnd AwaitPrompt(Link& link, std::uint32_t countdownMs, std::uint8_t& lastByte);
inline WaitEnd AwaitPrompt(Link& link, std::uint32_t countdownMs) {
  std::uint8_t lastByte = 0;
  return AwaitPrompt(link, countdownMs, lastByte);
}

// The wait of one timed attempt: as AwaitPrompt, but it also ends (timed
// out) when less than `floorMs` is left of its countdown, so that the attempt
// ends on its own before the countdown runs out.
WaitEnd AwaitPromptAbove(Link& link, std::uint32_t countdownMs, std::uint32_t floorMs);

// GSM communication modules: the phrase at 19200, 9600 and 4800 bit/s, twice
// round. Variant 0 appends the entry word; variant 1 appends a delay byte after
// a gap and listens at 19200 bit/s. Six attempts without a prompt end timed
// out, the run not aborted.
WaitEnd ISPentryA(Link& link, const EntryOptions& options, EntryState& state,
                  const ShortStr& phrase, std::uint8_t variant);

// Loaders that listen at fixed speeds: one attempt per row of `table`, each
// at its speed and parity, the phrase followed by the attempt's trailer pair
// (which becomes the entry word). Aborts the run when no prompt came.
WaitEnd ISPentryTable(Link& link, const EntryOptions& options, EntryState& state,
                      const TableEntry& table);

// Tester devices: the phrase and the tester entry word at 57600 bit/s.
WaitEnd ISPentryTester(Link& link, const EntryOptions& options, EntryState& state,
                       const ShortStr& phrase);

// Loaders that agree a cipher state with the tool: waits for a run of eight
// prompts, sends the key request under the key-exchange start value, takes
// the loader's state from its reply and confirms under it. Reads the restart
// mode from its arguments, not from `options`. Leaves the cipher on with the
// agreed state.
WaitEnd ISPentryKey(Link& link, const EntryOptions& options, const KeyEntry& key);

// Monitoring cards that share one line: asks each address in turn (or the
// fixed one of `state.cardAddress`), showing "#n" on `status` while it scans,
// until a card answers; leaves its address in `state.cardAddress`. A final
// prompt wait that ended aborted clears the abort and ends timed out: the
// ready exchange decides.
WaitEnd ISPentryCard(Link& link, const EntryOptions& options, EntryState& state,
                     const CardEntry& card, StatusSink& status);

}  // namespace isp
