/*
 * Checks the service lines an ApplicationModel answers while its application runs: a ToolBench
 * sends the probe at three speeds, then the restore command, and the tests compare replies and
 * events with the device's table row. RestoreDefaults plays the tool's part of this dialogue, and
 * the tests also use it to find out whether the application is listening at all. The waits run on
 * the bench's virtual clock and cost no real time.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/entry_constants.h"
#include "devsim/app/application_model.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::ToolBench;

// The tool's restore of default settings: the probe at 19200, 9600 and 4800
// bit/s in turn, then the restore command at the speed that answered.
struct RestoreOutcome {
  int probesAnswered = 0;
  std::uint8_t divisor = 0;
  std::string restoreReply;
};

RestoreOutcome RestoreDefaults(ToolBench& bench) {
  RestoreOutcome outcome;
  // Three rounds over the three speeds. The first answered probe sets divisor and ends the loop,
  // so probesAnswered is 0 or 1, and divisor 0 means that all nine probes met silence.
  for (int attempt = 0; attempt < 9 && outcome.divisor == 0; ++attempt) {
    const std::uint8_t divisor = attempt % 3 == 0 ? 6 : attempt % 3 == 1 ? 12 : 24;
    bench.Open(divisor);
    bench.Pause(100);
    // Drops what was heard before this probe, because AwaitTail looks at the end of the whole
    // buffer and could match an older reply.
    bench.TakeHeard();
    bench.Send(ShortStr(entry::kServiceProbeRequest));
    if (bench.AwaitTail(entry::kServiceProbeReply, 1000)) {
      ++outcome.probesAnswered;
      outcome.divisor = divisor;
    }
  }
  if (outcome.divisor == 0) return outcome;
  bench.TakeHeard();
  bench.Send(ShortStr(entry::kServiceRestoreCommand));
  bench.AwaitTail("\r\n", 1000);
  outcome.restoreReply = bench.TakeHeard();
  return outcome;
}

TEST(ServiceProtocolTest, EachGsmModuleAnswersAtItsOwnSpeedAndRestores) {
  for (const DeviceEntry& row : DeviceEntryTable()) {
    if (row.serviceDivisor == 0) continue;
    SCOPED_TRACE(::testing::Message() << "device type " << int{row.code});
    ApplicationModel model(row.code);
    ToolBench bench(model);
    const auto outcome = RestoreDefaults(bench);
    EXPECT_EQ(outcome.probesAnswered, 1);
    EXPECT_EQ(outcome.divisor, row.serviceDivisor);
    EXPECT_EQ(outcome.restoreReply.substr(0, 3), entry::kServiceRestoreReplyPrefix);
    EXPECT_TRUE(outcome.restoreReply.ends_with("\r\n"));
    const auto events = bench.TakeEvents();
    // Stops the test on a wrong count, since the next line reads events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<DefaultsRestored>(events[0]));
    EXPECT_TRUE(model.InApplication());
  }
}

TEST(ServiceProtocolTest, TheApplicationAnswersAgainAfterAnUpdate) {
  ApplicationModel model(27);
  ToolBench bench(model);
  test::RunEntry(bench, model.Row(), false);
  ASSERT_TRUE(model.LoaderStarted().has_value());
  // While the loader has the line the application hears nothing.
  EXPECT_EQ(RestoreDefaults(bench).probesAnswered, 0);
  // The bench's clock has moved on through nine unanswered probes, so the model gets the current
  // time.
  model.ReturnToApplication(bench.NowMs());
  EXPECT_EQ(RestoreDefaults(bench).divisor, model.Row().serviceDivisor);
}

TEST(ServiceProtocolTest, OnlyWholeLinesCountAndOtherFamiliesStaySilent) {
  ApplicationModel model(12);  // listens at 19200 bit/s
  ToolBench bench(model);
  bench.Open(6);
  bench.Send(ShortStr("$5A3C\r"));    // cut short
  bench.Send(ShortStr("$5a3c\r\n"));  // lower case
  // This one lacks the carriage return. All three sends reach the device as one run of bytes.
  bench.Send(ShortStr("$DEF0A11C\n"));
  bench.Pause(200);
  EXPECT_EQ(bench.TakeHeard(), "");
  EXPECT_TRUE(bench.TakeEvents().empty());
  // Noise before a "$" does not matter: the line starts again there.
  bench.Send(ShortStr("xx$5A$5A3C\r\n"));
  EXPECT_TRUE(bench.AwaitTail(entry::kServiceProbeReply, 100));

  ApplicationModel keypad(1);
  ToolBench keypadBench(keypad);
  EXPECT_EQ(RestoreDefaults(keypadBench).probesAnswered, 0);
}

}  // namespace
}  // namespace isp::devsim
