#pragma once

#include <cstdint>

#include "link/link.h"
#include "run/entry/entry_routines.h"
#include "run/run_events.h"

// The entry step of a programming run: brings the device of the loaded
// program's type into ISP mode by the entry of its row in the device entry
// table, confirms the loader's ready text, re-plugs the USB modules and
// re-synchronises the transmit cipher.
namespace isp {

// What the run decided before the entry.
struct EntryContext {
  // The device is entered by switching it off and on.
  bool restartMode = false;
  // Nobody answers the run (automation, --yes, a console without a
  // terminal): the waits that have no limit of their own end after
  // openWaitLimitMs, so that a run nobody watches never hangs.
  bool unattended = false;
  // FULLAUTO: the key group's loaders get 6000 ms for their first answer.
  bool autoQuit = false;
  // The card address chosen for the monitoring cards (RunCardAddr): 0..15,
  // or 255 to try every address.
  std::uint8_t cardAddress = EntryState::kEveryCardAddress;
  // The bound of the open waits in an unattended run (a setting).
  std::uint32_t openWaitLimitMs = kDefaultOpenWaitLimitMs;

  static constexpr std::uint32_t kDefaultOpenWaitLimitMs = 10 * 60 * 1000;
};

enum class EntryOutcome : std::uint8_t {
  // The loader answered and the cipher is re-synchronised: ContactFlag.
  kReady,
  // No prompt after the family entry, or no ready text: the run ends, and
  // under AutoQuit the application is asked to end too.
  kFailed,
  // The run ends without asking the application to end: a speed search
  // without answer, a dialogue the device did not take up, a stop during a
  // try, a failed USB re-plug or re-synchronisation.
  kEndedQuietly,
};

struct EntryResult {
  EntryOutcome outcome = EntryOutcome::kFailed;
  // EntryWord and RunCardAddr as the entry left them.
  EntryState state;

  // ContactFlag: set by the run only on this outcome; a failure leaves the
  // flag as it was, so that the Program handler may try the next program.
  bool Contact() const { return outcome == EntryOutcome::kReady; }
};

// The entry step for the device type and image class of the link's target, with
// the port open at 115200 bit/s as the run leaves it. Reports its status
// lines and outcome words through `events`: "ok" (or "ok #n" for a card
// found by address) when the loader is ready, the lines of the hex-framed
// entry and of the USB re-plug.
EntryResult EnterIspMode(Link& link, RunEvents& events, const EntryContext& context);

// The ready exchange: sends the ready request (unless `sendRequest` is false)
// and waits about 1.2 s for the ready text of the target's image class. True
// when it came; false on time-out or Stop.
[[nodiscard]] bool ReadyExchange(Link& link, bool sendRequest = true);

}  // namespace isp
