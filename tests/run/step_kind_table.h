#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "devices/device_entry_table.h"
#include "testkit/recording_events.h"

namespace isp::runtest {

// Every status line of a run of a device of `row` names the kind its text
// stands for. The entry's lines follow the row and the mode: in restart mode
// the row's instruction is the line the entry's word lands on; otherwise it
// is an instruction to the operator before "Starting ISP mode". An empty
// line goes on with the option registers after "protected" or "written",
// and otherwise holds the run's result.
::testing::AssertionResult StepsNamedByKind(const std::vector<testkit::RecordedLine>& lines,
                                            const DeviceEntry& row, bool restart);

}  // namespace isp::runtest
