/*
 * Sends the restart command under its own status line, then discards what the device still says
 * for as long as its type's row demands.
 */
#include "run/device_restart.h"

#include "devices/device_entry_table.h"
#include "run/programming_run_replies.h"

namespace isp {

namespace {

const ShortStr kRestart = {0xF4};

}  // namespace

bool RestartDevice(Link& link, RunEvents& events, std::uint8_t deviceType) {
  events.StepBegun(StepKind::kRestart, "Restarting");
  if (link.ISPexec(kRestart, false) == WaitEnd::kAborted) return false;
  ShowOk(events);
  const std::uint16_t drainMs = DeviceEntryOrEmpty(deviceType).drainAfterRestartMs;
  if (drainMs == 0) return true;
  // The condition is never met, so the drain lasts its full time unless aborted.
  const WaitEnd drained = link.WaitUntil(drainMs, [&link] {
    std::uint8_t discarded = 0;
    link.ISPread(discarded);
    return false;
  });
  return drained != WaitEnd::kAborted;
}

}  // namespace isp
