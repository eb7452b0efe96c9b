#include "run/entry/entry_dispatch.h"

#include <string>
#include <tuple>

#include "link/gateway_frame.h"
#include "run/entry/entry_dispatch_steps.h"

namespace isp {

namespace {

using entry_step::FamilyEnd;

std::string ReadyWord(const DeviceEntry& row, const EntryContext& context,
                      const EntryState& state) {
  if (!row.showsCardAddress || context.restartMode) return "ok";
  return "ok #" + std::to_string(state.cardAddress);
}

}  // namespace

namespace entry_step {

void SendGatewayPrep(Link& link, const ShortStr& body) {
  link.line().RSinit(1, 'N');
  // The frame is built here: it goes out as it is, whatever the device's wire form.
  const auto frame = BuildGatewayFrame(0, body);
  link.line().RSwrite(ShortStr::FromBytes(frame.data(), frame.size()));
  // Stop ends the pause; the family entry's first wait sees it.
  std::ignore = link.Pause(kGatewayPrepPauseMs);
}

}  // namespace entry_step

EntryResult EnterIspMode(Link& link, RunEvents& events, const EntryContext& context) {
  const std::uint8_t type = link.Target().deviceType;
  // A type outside the catalogue has no family entry: the ready exchange
  // follows at once.
  const DeviceEntry& row = DeviceEntryOrEmpty(type);
  EntryResult result;
  result.state.cardAddress = context.cardAddress;
  EntryState& state = result.state;

  const FamilyEnd end =
      entry_step::RunFamilyEntry(link, events, StepFor(row, context.restartMode), context, state);
  if (end == FamilyEnd::kEndQuietly) {
    result.outcome = EntryOutcome::kEndedQuietly;
    return result;
  }
  if (end == FamilyEnd::kFailed) return result;

  // A USB module in restart mode has just been plugged in: its first command
  // finds out whether its loader listens.
  const bool replug = row.usbModule && !context.restartMode;
  if (!row.usbModule || replug) {
    if (!ReadyExchange(link, !row.usbModule)) return result;
    events.Outcome(Verdict::kOk, ReadyWord(row, context, state));
  }

  result.outcome = EntryOutcome::kEndedQuietly;
  if (replug && !entry_step::UsbReplug(link, events, row.showsCableLines)) return result;
  if (link.ISPresync() == WaitEnd::kAborted) return result;
  result.outcome = EntryOutcome::kReady;
  return result;
}

}  // namespace isp
