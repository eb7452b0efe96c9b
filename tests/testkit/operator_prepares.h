#pragma once

// What the operator does to a simulated device before the updater enters its
// loader: switches it off and on in restart mode; otherwise runs the service
// function where the application waits for one, or switches the device off
// and on where only that starts its loader (the entry then talks to it).

#include <variant>

#include "devices/device_entry_table.h"
#include "devsim/line/simulated_line.h"

namespace isp::testkit {

inline void OperatorPrepares(devsim::SimulatedLine& line, const DeviceEntry& row,
                             bool restartMode) {
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  if (restartMode) {
    line.PowerCycle();
  } else if (std::holds_alternative<ListenEntry>(row.off.args) || (group && group->challenge)) {
    line.RunServiceFunction();
  } else if (row.appListen.divisor == 0) {
    line.PowerCycle();
  }
}

}  // namespace isp::testkit
