// In restart mode the routines send nothing: the operator switches the
// device off and on, and the port waits at the loader's power-on speed for
// its prompt, for as long as it takes unless the run set a limit.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_entry_table.h"
#include "devices/entry_constants.h"
#include "link/recording_status.h"
#include "run/entry/entry_routines.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

constexpr std::uint64_t kMinute = 60000;

struct RestartCase {
  std::string name;
  std::function<WaitEnd(Link&, const EntryOptions&, EntryState&, StatusSink&)> enter;
  std::uint32_t baud;
  bool clearsAbort;  // the card entry leaves the verdict to the ready exchange

  // How an unanswered wait that was ended ends the routine.
  WaitEnd UnansweredEnd() const { return clearsAbort ? WaitEnd::kTimedOut : WaitEnd::kAborted; }
};

std::vector<RestartCase> Cases() {
  const auto table = std::get<TableEntry>(FindDeviceEntry(21)->on.args);
  const auto card = std::get<CardEntry>(FindDeviceEntry(16)->on.args);
  return {
      {"EntryA",
       [](Link& l, const EntryOptions& o, EntryState& s, StatusSink&) {
         return ISPentryA(l, o, s, ShortStr(entry::kPhrase12), 0);
       },
       19200, false},
      {"EntryTable",
       [table](Link& l, const EntryOptions& o, EntryState& s, StatusSink&) {
         return ISPentryTable(l, o, s, table);
       },
       4800, false},
      {"EntryTester",
       [](Link& l, const EntryOptions& o, EntryState& s, StatusSink&) {
         return ISPentryTester(l, o, s, ShortStr(entry::kPhrase17));
       },
       19200, false},
      {"EntryCard",
       [card](Link& l, const EntryOptions& o, EntryState& s, StatusSink& status) {
         return ISPentryCard(l, o, s, card, status);
       },
       9600, true},
  };
}

struct Outcome {
  WaitEnd end;
  std::uint64_t elapsed;
  bool abort;
  bool stopped;
  bool prompted;
  bool wroteNothing;
  std::uint32_t baud;
};

// Runs one case with the operator pressing Stop after 20 minutes at the latest.
Outcome RunCase(const RestartCase& c, std::uint32_t openWaitLimitMs,
                std::optional<std::uint64_t> promptAfter) {
  testkit::LinkRig rig;
  const std::uint64_t start = rig.clock.Now();
  if (promptAfter) rig.port.DeliverAt(start + *promptAfter, {'?'});
  rig.clock.At(start + 20 * kMinute, [&] { rig.link.control().Stop(); });
  EntryState state;
  test::RecordingStatus status;
  const WaitEnd end =
      c.enter(rig.link, {.restartMode = true, .openWaitLimitMs = openWaitLimitMs}, state, status);
  return {end,
          rig.clock.Now() - start,
          rig.link.control().Aborted(),
          rig.link.control().Stopped(),
          promptAfter && rig.port.Scheduled() == 0,
          rig.port.writes.empty(),
          rig.port.LastOpen()->baud};
}

TEST(EntryRestartMode, WaitsWithoutLimitForThePromptAtThePowerOnSpeed) {
  for (const RestartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunCase(c, 0, 5 * kMinute);
    EXPECT_EQ(o.end, WaitEnd::kDone);
    EXPECT_TRUE(o.prompted);
    EXPECT_FALSE(o.abort);
    EXPECT_FALSE(o.stopped);
    EXPECT_GE(o.elapsed, 5 * kMinute);
    EXPECT_TRUE(o.wroteNothing);
    EXPECT_EQ(o.baud, c.baud);
  }
}

TEST(EntryRestartMode, WithoutPromptOnlyStopEndsTheWait) {
  for (const RestartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunCase(c, 0, std::nullopt);
    EXPECT_EQ(o.end, c.UnansweredEnd());
    EXPECT_TRUE(o.stopped);
    EXPECT_GE(o.elapsed, 20 * kMinute);
    EXPECT_EQ(o.abort, !c.clearsAbort);
    EXPECT_TRUE(o.wroteNothing);
  }
}

// An unattended run bounds the wait: it ends as a countdown that runs out.
TEST(EntryRestartMode, TheRunsLimitEndsAnUnansweredWait) {
  for (const RestartCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunCase(c, 10 * kMinute, std::nullopt);
    EXPECT_EQ(o.end, c.UnansweredEnd());
    EXPECT_FALSE(o.stopped);
    EXPECT_GE(o.elapsed, 10 * kMinute);
    EXPECT_EQ(o.abort, !c.clearsAbort);
    EXPECT_TRUE(o.wroteNothing);
  }
}

}  // namespace
}  // namespace isp
