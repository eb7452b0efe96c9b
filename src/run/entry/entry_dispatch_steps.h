#pragma once

// The parts of the entry step, for the files that make it up.

#include <cstdint>

#include "devices/device_entry_table.h"
#include "link/link.h"
#include "run/entry/entry_dispatch.h"
#include "run/entry/entry_routines.h"
#include "run/run_events.h"

namespace isp::entry_step {

// How a family entry ended.
enum class FamilyEnd : std::uint8_t {
  kGoOn,        // the ready exchange follows
  kFailed,      // aborted (Stop, a prompt that did not come in time): the run ends
  kEndQuietly,  // the run ends without asking the application to end
};

// A family entry that ends in the wait `end`: only an abort ends the run
// there; a prompt that did not come is left to the ready exchange.
inline FamilyEnd AfterWait(WaitEnd end) {
  return end == WaitEnd::kAborted ? FamilyEnd::kFailed : FamilyEnd::kGoOn;
}

// The options the entry routines take from the run's context.
inline EntryOptions OptionsFor(const EntryContext& context) {
  return {context.restartMode, context.unattended ? context.openWaitLimitMs : 0};
}

// The family entry of one column of a row (step 1 of the entry step).
FamilyEnd RunFamilyEntry(Link& link, RunEvents& events, const EntryStep& step,
                         const EntryContext& context, EntryState& state);

// The key group after its gateway preparation: the wake-up and the text
// challenge (restart mode off), then the key exchange. Ends as the key
// exchange's prompt wait, or aborted in the challenge.
WaitEnd RunKeyGroup(Link& link, const KeyGroupEntry& group, const EntryContext& context);

// A channel-0 gateway frame carrying `body`, sent as it is at 115200 bit/s
// (the device type is cleared for the send), then a pause.
void SendGatewayPrep(Link& link, const ShortStr& body);

// The USB modules leave the port while they switch to their loader: waits
// until the chosen port is gone and back and open again at 115200 bit/s.
// `showLines` tells the operator to unplug and plug the cable. False when
// the run was aborted meanwhile (58 s for both waits together, or Stop).
[[nodiscard]] bool UsbReplug(Link& link, RunEvents& events, bool showLines);

}  // namespace isp::entry_step
