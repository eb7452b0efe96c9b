#include "run/presence_probe.h"

#include <tuple>

#include "devices/device_entry_table.h"
#include "run/device_restart.h"
#include "run/entry/entry_dispatch.h"

namespace isp {

namespace {

// Every run opens its port at 115200 bit/s before the entry sets its own speed.
constexpr std::uint16_t kOpenDivisor = 1;

// A run enters by a power cycle in these cases, and so must a probe: the
// device it looks for would answer no other entry.
bool RestartMode(const Session& session, const DeviceEntry* row) {
  return session.restartArgument || session.portOptions.restart ||
         (row != nullptr && RestartForced(*row, session.autoQuit));
}

}  // namespace

bool DeviceAnswers(RunContext& c, std::uint32_t openWaitMs) {
  Link& link = c.link;
  RunControl& control = link.control();
  const DeviceEntry* row = FindDeviceEntry(c.program.devType);
  control.ClearForRun();
  link.ClearBound();
  link.SetPass({
      .target = {c.program.devType, c.program.imageClass},
      .directConnection = c.session.portOptions.direct,
      .clock24 = false,
      // Nobody is asked: the first failed command ends the probe.
      .unattended = true,
      .bounds = {0, c.limits.quietWaitMs},
  });

  bool answered = false;
  if (link.line().RSinit(kOpenDivisor, 'N')) {
    RunEvents unreported;
    EntryContext entry;
    entry.restartMode = RestartMode(c.session, row);
    entry.unattended = true;
    entry.autoQuit = c.session.autoQuit;
    entry.cardAddress = c.program.cardAddr;
    entry.openWaitLimitMs = openWaitMs;
    control.EnterPhase(RunPhase::kBeforeWriting);
    answered = EnterIspMode(link, unreported, entry).Contact();
    if (answered) {
      // Like a run's restart, it must not be cut short: the device would
      // stay in its loader.
      control.EnterPhase(RunPhase::kEndSequence);
      std::ignore = RestartDevice(link, unreported, c.program.devType);
    }
    link.line().RSdone();
  }
  control.EnterPhase(RunPhase::kIdle);
  control.ClearForRun();
  link.ClearBound();
  return answered;
}

}  // namespace isp
