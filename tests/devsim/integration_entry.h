#pragma once

// The product's entry step as the integration tests use it on a rig.

#include "devices/device_entry_table.h"
#include "link/link.h"
#include "run/entry/entry_dispatch.h"
#include "testkit/link_pass.h"
#include "testkit/recording_events.h"

namespace isp::devsim::integration {

// Enters the loader of the row's type the way a run does: the flags cleared,
// the port opened at 115200 bit/s, then the product's entry step. Waits without a limit of their
// own end after a minute of virtual time, so that a failing test ends. True
// when the loader is ready.
inline bool EnterIspMode(Link& link, const DeviceEntry& row, bool restartMode,
                         EntryContext context = {}) {
  constexpr std::uint32_t kTestOpenWaitMs = 60000;
  testkit::ChangePass(link, [&](LinkSettings& pass) { pass.target.deviceType = row.code; });
  link.control().ClearForRun();
  link.line().RSinit(1, 'N');
  context.restartMode = restartMode;
  context.unattended = true;
  context.openWaitLimitMs = kTestOpenWaitMs;
  testkit::RecordingEvents events;
  return isp::EnterIspMode(link, events, context).Contact();
}

}  // namespace isp::devsim::integration
