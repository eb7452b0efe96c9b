/*
 * Runs the entry of each type in the table against a simulated application and checks whether the
 * loader starts, at which speed and with which cipher state. Three predicates sort the rows by
 * what the column without restart mode needs: the operator's service function, a power cycle, or
 * traffic on the line alone. OptionsFor turns this into model options, RunEntry plays the tool,
 * and LoaderStarted holds the result. The last argument of RunEntry selects the column with
 * restart mode; for that one the tests switch the device on first.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <variant>

#include "common/protocol_constants.h"
#include "devices/device_catalogue.h"
#include "devices/device_entry_table.h"
#include "devsim/app/application_model.h"
#include "devsim/app_tool_side.h"

namespace isp::devsim {
namespace {

using test::RunEntry;
using test::ToolBench;

// Not zero, so an address that merely stayed at zero would fail the comparison.
constexpr std::uint8_t kCardAddress = 5;
// While the tool waits, the operator runs the service function.
constexpr std::uint32_t kServiceFunctionAtMs = 1400;

// True for entries that only listen and for key groups that begin with a challenge. get_if gives
// null for any other alternative, hence the test before the member is read.
bool StartedByServiceFunction(const DeviceEntry& row) {
  if (std::holds_alternative<ListenEntry>(row.off.args)) return true;
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  return group != nullptr && group->challenge.has_value();
}

// Types whose column without restart mode still needs the device switched
// off and on: the panel entered by a power cycle and the types that are
// always restarted.
bool PowerCycledWithoutRestartMode(const DeviceEntry& row) {
  if (std::holds_alternative<KeyEntry>(row.off.args)) return true;
  const auto* group = std::get_if<KeyGroupEntry>(&row.off.args);
  // Without a wake pattern or a challenge, the group has nothing to bring a running application
  // out. Groups with a challenge belong to StartedByServiceFunction, so no row satisfies both
  // predicates.
  return group != nullptr && group->wake == KeyWake::kNone && !group->challenge;
}

// Types the line alone can bring out of their application.
bool EnteredByTheLine(const DeviceEntry& row) {
  return !StartedByServiceFunction(row) && !PowerCycledWithoutRestartMode(row);
}

AppOptions OptionsFor(const DeviceEntry& row) {
  AppOptions options;
  options.cardAddress = kCardAddress;
  // Other types keep the default, so a loader start in their tests cannot be the operator's doing.
  if (StartedByServiceFunction(row)) options.serviceFunctionAtMs = kServiceFunctionAtMs;
  return options;
}

// After the prompt the tool sends its ready request (USB modules excepted).
void SendReadyRequest(ToolBench& bench) {
  bench.Send(ShortStr(std::string_view(protocol::kReadyRequest)));
  bench.Pause(50);
}

TEST(AppEntryTest, EveryCatalogueTypeLeavesItsApplicationByItsEntry) {
  // Compares sizes only; that the codes match as well is checked in the test of the table.
  ASSERT_EQ(DeviceCatalogue().size(), DeviceEntryTable().size());
  for (const DeviceEntry& row : DeviceEntryTable()) {
    SCOPED_TRACE(::testing::Message() << "device type " << int{row.code});
    ApplicationModel model(row.code, OptionsFor(row));
    ToolBench bench(model);
    // Must come before RunEntry: these types do not react to the line while their application
    // runs.
    if (PowerCycledWithoutRestartMode(row)) model.PowerOn(bench.NowMs());
    const auto outcome = RunEntry(bench, row, false);
    bench.Pause(200);

    const auto& started = model.LoaderStarted();
    // The lines below dereference the optional, so this has to be an ASSERT. It ends the whole
    // test, and the rows after a failing one are not tried.
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->divisor, row.loaderDivisor);
    EXPECT_FALSE(model.InApplication());
    // A key exchange leaves the loader with exactly the tool's cipher state.
    EXPECT_EQ(started->cipherState, outcome.cipherState);
    if (row.cardDevice) {
      EXPECT_EQ(outcome.cardAddress, kCardAddress);
    }
  }
}

TEST(AppEntryTest, EveryCatalogueTypeSwitchedOnStartsItsLoaderAtItsRestartSpeed) {
  for (const DeviceEntry& row : DeviceEntryTable()) {
    SCOPED_TRACE(::testing::Message() << "device type " << int{row.code});
    ApplicationModel model(row.code, OptionsFor(row));
    ToolBench bench(model);
    model.PowerOn(bench.NowMs());
    const auto outcome = RunEntry(bench, row, true);
    // Some loaders have already started by the end of the entry; the others still need the ready
    // request.
    if (!model.LoaderStarted() && !row.usbModule) SendReadyRequest(bench);

    const auto& started = model.LoaderStarted();
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(started->divisor, row.restartDivisor);
    EXPECT_EQ(started->cipherState, outcome.cipherState);
  }
}

// The first port setting that no listener of the model uses.
LineSetting UnusedSpeed(const ApplicationModel& model) {
  for (std::uint8_t divisor : {4, 3, 2, 1, 6, 12, 24, 96}) {
    bool used = false;
    // Only the speed is compared, not the parity. With a single listener at 28800 bit/s, divisor 4
    // is taken and divisor 3, 38400 bit/s, is returned.
    for (const LineSetting& line : model.ListeningAt()) used |= line.baud == LineOf(divisor).baud;
    if (!used) return LineOf(divisor);
  }
  // Reached only when all the speeds above are in use; 6400 bit/s is returned without being
  // compared with the listeners.
  return LineOf(18);
}

TEST(AppEntryTest, TheEntryAtAnotherSpeedLeavesTheApplicationRunning) {
  for (const DeviceEntry& row : DeviceEntryTable()) {
    if (!EnteredByTheLine(row)) continue;
    SCOPED_TRACE(::testing::Message() << "device type " << int{row.code});
    ApplicationModel model(row.code, OptionsFor(row));
    ToolBench bench(model);
    // The forced line has to hold throughout RunEntry, or the entry would reach the device at its
    // proper speed.
    bench.ForceLine(UnusedSpeed(model));
    RunEntry(bench, row, false);
    bench.Pause(200);
    EXPECT_FALSE(model.LoaderStarted().has_value());
    EXPECT_TRUE(model.InApplication());
  }
}

TEST(AppEntryTest, TheEntryWithTheWrongParityLeavesTheApplicationRunning) {
  for (const DeviceEntry& row : DeviceEntryTable()) {
    if (!EnteredByTheLine(row)) continue;
    SCOPED_TRACE(::testing::Message() << "device type " << int{row.code});
    ApplicationModel model(row.code, OptionsFor(row));
    ToolBench bench(model);
    // front() needs at least one listener, so a type entered by the line must have one as soon as
    // its model is built.
    const LineSetting listen = model.ListeningAt().front();
    // Keeps the speed and changes only the parity: none becomes even, while even or odd becomes
    // none.
    bench.ForceLine({listen.baud, listen.parity == Parity::kNone ? Parity::kEven : Parity::kNone});
    RunEntry(bench, row, false);
    bench.Pause(200);
    EXPECT_FALSE(model.LoaderStarted().has_value());
  }
}

TEST(AppEntryTest, ServiceFunctionTypesWaitForTheOperator) {
  for (std::uint8_t code : {2, 45, 4, 44}) {
    SCOPED_TRACE(::testing::Message() << "device type " << int{code});
    // Built with default options, so no service function is scheduled and the call below is the
    // only one.
    ApplicationModel model(code);
    ToolBench bench(model);
    RunEntry(bench, *FindDeviceEntry(code), false);
    bench.Pause(5000);
    EXPECT_FALSE(model.LoaderStarted().has_value());
    model.RunServiceFunction(bench.NowMs());
    ASSERT_TRUE(model.LoaderStarted().has_value());
    EXPECT_EQ(model.LoaderStarted()->divisor, FindDeviceEntry(code)->loaderDivisor);
    // The bench's clock has not moved since the call, so an earlier start would show up as a
    // smaller time.
    EXPECT_GE(model.LoaderStarted()->atMs, bench.NowMs());
  }
}

TEST(AppEntryTest, ADeviceThatNeverLeavesItsApplicationIgnoresEveryEntry) {
  for (std::uint8_t code : {1, 12, 21, 14, 76, 87}) {
    SCOPED_TRACE(::testing::Message() << "device type " << int{code});
    const DeviceEntry& row = *FindDeviceEntry(code);
    AppOptions options = OptionsFor(row);
    options.neverLeavesApplication = true;
    ApplicationModel model(code, options);
    ToolBench bench(model);
    RunEntry(bench, row, false);
    // The same device goes through both columns, with the power cycle between them, so neither way
    // in may work.
    model.PowerOn(bench.NowMs());
    RunEntry(bench, row, true);
    bench.Pause(500);
    EXPECT_FALSE(model.LoaderStarted().has_value());
    EXPECT_TRUE(model.InApplication());
    EXPECT_TRUE(bench.TakeEvents().empty());
  }
}

TEST(AppEntryTest, ACodeOutsideTheCatalogueHasNoDevice) {
  // The codes include gaps between used ones, such as 38 and 39 between 37 and 40, not just values
  // past the end.
  for (int code : {0, 38, 39, 43, 104, 253}) {
    EXPECT_THROW(ApplicationModel(static_cast<std::uint8_t>(code)), std::invalid_argument);
  }
}

}  // namespace
}  // namespace isp::devsim
