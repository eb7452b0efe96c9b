#include "run/entry_dispatch.h"

#include <algorithm>
#include <array>
#include <string>

#include "link/gateway_frame.h"
#include "run/entry_dispatch_steps.h"

namespace isp {

namespace {

using entry_step::FamilyEnd;

// Card devices whose ready line shows the address of the card that answered.
constexpr std::array<std::uint8_t, 4> kShowsCardAddress = {14, 15, 16, 20};
// The USB module whose re-plug tells the operator to unplug and plug the cable.
constexpr std::uint8_t kShowsCableLines = 87;

// A type outside the catalogue has no family entry: the ready exchange
// follows at once.
const DeviceEntry& RowFor(std::uint8_t deviceType) {
  static const DeviceEntry kNoFamilyEntry{};  // both columns hold NoEntry
  const DeviceEntry* row = FindDeviceEntry(deviceType);
  return row != nullptr ? *row : kNoFamilyEntry;
}

std::string ReadyWord(std::uint8_t deviceType, const EntryContext& context,
                      const EntryState& state) {
  const bool showsAddress = std::find(kShowsCardAddress.begin(), kShowsCardAddress.end(),
                                      deviceType) != kShowsCardAddress.end();
  if (!showsAddress || context.restartMode) return "ok";
  return "ok #" + std::to_string(state.cardAddress);
}

}  // namespace

namespace entry_step {

void SendGatewayPrep(Link& link, const ShortStr& body) {
  link.line().RSinit(1, 'N');
  const std::uint8_t type = link.target.deviceType;
  link.target.deviceType = 0;
  const auto frame = BuildGatewayFrame(0, body);
  link.ISPsend(ShortStr::FromBytes(frame.data(), frame.size()), 0);
  link.target.deviceType = type;
  link.host().Sleep(kGatewayPrepPauseMs);
}

}  // namespace entry_step

EntryResult EnterIspMode(Link& link, RunEvents& events, const EntryContext& context) {
  const std::uint8_t type = link.target.deviceType;
  const DeviceEntry& row = RowFor(type);
  EntryResult result;
  result.state.cardAddress = context.cardAddress;
  EntryState& state = result.state;

  const FamilyEnd end =
      entry_step::RunFamilyEntry(link, events, StepFor(row, context.restartMode), context, state);
  if (end == FamilyEnd::kEndQuietly) {
    result.outcome = EntryOutcome::kEndedQuietly;
    return result;
  }
  if (link.AbortFlag) return result;

  // A USB module in restart mode has just been plugged in: its first command
  // finds out whether its loader listens.
  const bool replug = row.usbModule && !context.restartMode;
  if (!row.usbModule || replug) {
    if (!ReadyExchange(link, !row.usbModule)) return result;
    events.Outcome(ReadyWord(type, context, state), entry_step::kWordWidth, attr::kPlain);
  }

  result.outcome = EntryOutcome::kEndedQuietly;
  if (replug && !entry_step::UsbReplug(link, events, type == kShowsCableLines)) return result;
  link.ISPresync();
  if (link.AbortFlag) return result;
  result.outcome = EntryOutcome::kReady;
  return result;
}

}  // namespace isp
