/*
 * Checks the device entry table against the catalogue and against itself, without simulating a
 * device. Each row has two entry steps, off and on, for restart mode off and on, and each step
 * holds its arguments in a variant. The row's speed columns must follow from those variants, so
 * visitors read the speeds out of them and compare. Family flags are checked by collecting the
 * codes that satisfy a predicate and comparing them with fixed lists, so moving a type into or out
 * of a family means changing its list here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <variant>

#include "devices/device_catalogue.h"
#include "devices/device_entry_table.h"

namespace isp {
namespace {

// Takes a plain function pointer, so only lambdas without captures can be passed. The set orders
// the codes and drops repeats, which makes the result independent of row order.
std::set<int> CodesWhere(bool (*pick)(const DeviceEntry&)) {
  std::set<int> codes;
  for (const auto& row : DeviceEntryTable())
    if (pick(row)) codes.insert(row.code);
  return codes;
}

TEST(DeviceEntryTableTest, OneRowPerCatalogueCodeAndNoneElsewhere) {
  std::set<int> catalogue;
  for (const auto& info : DeviceCatalogue()) catalogue.insert(info.code);
  std::set<int> rows;
  for (const auto& row : DeviceEntryTable()) rows.insert(row.code);
  EXPECT_EQ(rows, catalogue);
  // The sets above would hide a repeated code, so the number of rows is pinned separately.
  EXPECT_EQ(DeviceEntryTable().size(), 102u);
  // An int counter, because a byte would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    const DeviceEntry* row = FindDeviceEntry(static_cast<std::uint8_t>(code));
    EXPECT_EQ(row != nullptr, catalogue.count(code) == 1) << code;
    if (row != nullptr) {
      EXPECT_EQ(row->code, code);
    }
  }
}

// The restart speed is where the restart-mode column listens for the prompt.
std::optional<std::uint8_t> RestartColumnSpeed(const DeviceEntry& row) {
  // if constexpr compiles only the branch for the alternative at hand, so each branch may use
  // members the other types lack. decay_t strips the const reference, without which no is_same_v
  // test would match.
  return std::visit(
      [&row](const auto& e) -> std::optional<std::uint8_t> {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, ListenEntry>) return e.divisor;
        // A phrase goes out at e.divisor, where the application listens, but the prompt is awaited
        // at answerDivisor. The speed search makes the same distinction.
        if constexpr (std::is_same_v<T, PhraseEntry>) return e.answerDivisor;
        if constexpr (std::is_same_v<T, SpeedSearchEntry>) return e.answerDivisor;
        if constexpr (std::is_same_v<T, HexCommandEntry>) return e.divisor;
        if constexpr (std::is_same_v<T, EthernetEntry>) return e.divisor;
        // This entry and the tester's use 115200 / 6 = 19200 bit/s whatever the row says.
        if constexpr (std::is_same_v<T, EntryAArgs>) return 6;
        if constexpr (std::is_same_v<T, TesterEntry>) return 6;
        if constexpr (std::is_same_v<T, TableEntry>) return e.restartDivisor;
        if constexpr (std::is_same_v<T, CardEntry>) return e.restartDivisor;
        // When the exchange is skipped the prompt is expected at skipDivisor; otherwise it comes
        // at the speed of the exchange.
        if constexpr (std::is_same_v<T, KeyEntry>)
          return e.skipExchange ? e.skipDivisor : e.exchangeDivisor;
        if constexpr (std::is_same_v<T, KeyGroupEntry>) return e.key.exchangeDivisor;
        if constexpr (std::is_same_v<T, NoEntry>) {
          if (row.usbModule) return 1;  // the port comes back at 115200 bit/s
        }
        // A row without restart entry that is not a USB module ends here and fails the has_value
        // check in the test below.
        return std::nullopt;
      },
      row.on.args);
}

TEST(DeviceEntryTableTest, RestartSpeedIsWhereTheRestartColumnListens) {
  for (const auto& row : DeviceEntryTable()) {
    SCOPED_TRACE(int{row.code});
    const auto speed = RestartColumnSpeed(row);
    ASSERT_TRUE(speed.has_value());
    EXPECT_EQ(row.restartDivisor, *speed);
  }
}

TEST(DeviceEntryTableTest, ListenAndLoaderSpeedsAgreeWithTheEntry) {
  for (const auto& row : DeviceEntryTable()) {
    SCOPED_TRACE(int{row.code});
    // The chain has no final else: alternatives it does not name, such as ListenEntry or
    // HexCommandEntry, pass without any check.
    std::visit(
        [&row](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, PhraseEntry>) {
            // Only the divisor is given, so the application must listen with the default parity of
            // LineSpeed.
            EXPECT_EQ(row.appListen, (LineSpeed{e.divisor}));
            EXPECT_EQ(row.loaderDivisor, e.answerDivisor);
          } else if constexpr (std::is_same_v<T, SpeedSearchEntry>) {
            // The search can succeed only if the application's speed is among those tried,
            // whichever position it has.
            EXPECT_NE(std::find(e.divisors.begin(), e.divisors.end(), row.appListen.divisor),
                      e.divisors.end());
            EXPECT_EQ(row.loaderDivisor, e.answerDivisor);
          } else if constexpr (std::is_same_v<T, TableEntry>) {
            // Speed and parity must match within the same attempt. An empty list of attempts gives
            // false and fails the row.
            const bool listed = std::any_of(e.attempts.begin(), e.attempts.end(), [&](auto& a) {
              return LineSpeed{a.divisor, a.parity} == row.appListen;
            });
            EXPECT_TRUE(listed);
            EXPECT_EQ(row.loaderDivisor, row.appListen.divisor);
          } else if constexpr (std::is_same_v<T, EntryAArgs>) {
            EXPECT_TRUE(row.appListen.divisor == 6 || row.appListen.divisor == 12 ||
                        row.appListen.divisor == 24);
            // Variant 1 starts its loader at divisor 6 wherever the application listens; other
            // variants stay at the application's speed. With the application at 12, variant 1
            // expects 6 and the others 12.
            EXPECT_EQ(row.loaderDivisor, e.variant == 1 ? 6 : row.appListen.divisor);
          } else if constexpr (std::is_same_v<T, CardEntry>) {
            // The outer parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(row.appListen, (LineSpeed{24, 'E'}));
            EXPECT_EQ(row.loaderDivisor, e.loaderDivisor);
          } else if constexpr (std::is_same_v<T, KeyGroupEntry>) {
            EXPECT_EQ(row.loaderDivisor, e.key.exchangeDivisor);
            // A wake divisor of 0 names no speed, so there is nothing to compare with the
            // listening speed.
            if (e.wake != KeyWake::kNone && e.wakeDivisor != 0) {
              EXPECT_EQ(row.appListen.divisor, e.wakeDivisor);
            }
          }
        },
        row.off.args);
  }
}

TEST(DeviceEntryTableTest, FamilyMembershipFlags) {
  // Set equality works both ways: a missing code fails as well as an extra one.
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) { return r.cardDevice; }),
            (std::set<int>{14, 15, 16, 20, 59, 60}));
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) { return r.usbModule; }),
            (std::set<int>{87, 96, 98}));
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) { return r.serviceDivisor != 0; }),
            (std::set<int>{12, 25, 26, 27, 28, 29, 30, 33, 34, 36, 37, 40, 41, 42, 61}));
  EXPECT_EQ(
      CodesWhere([](const DeviceEntry& r) { return r.forcedRestart == ForcedRestart::kAlways; }),
      (std::set<int>{68, 69, 70, 71, 72, 73, 74, 75, 80, 81, 82, 83, 84, 85, 88, 97, 101}));
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) {
              return r.forcedRestart == ForcedRestart::kWithAutoQuit;
            }),
            (std::set<int>{53, 54, 55, 79, 95}));
  // No list here: a type must use the key group in both columns or in neither.
  EXPECT_EQ(
      CodesWhere([](const DeviceEntry& r) { return r.on.Method() == EntryMethod::kKeyGroup; }),
      CodesWhere([](const DeviceEntry& r) { return r.off.Method() == EntryMethod::kKeyGroup; }));
  // Selects by the exact text, so rewording the instruction in a row takes that type out of the
  // set.
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) {
              return r.onInstruction == "Power off and next power on the device";
            }),
            (std::set<int>{53, 54, 55, 63, 64, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78,
                           79, 80, 81, 82, 83, 84, 85, 88, 89, 90, 91, 93, 94, 95, 97, 101}));
}

TEST(DeviceEntryTableTest, GatewayChannelsAndPreparationFrames) {
  for (const auto& row : DeviceEntryTable()) {
    SCOPED_TRACE(int{row.code});
    // Only gateway devices send a preparation frame.
    EXPECT_EQ(!row.off.gatewayPrep.empty(), row.gatewayChannel != 0);
  }
  // One type for each gateway channel from 1 to 3.
  EXPECT_EQ(FindDeviceEntry(94)->gatewayChannel, 1);
  EXPECT_EQ(FindDeviceEntry(99)->gatewayChannel, 2);
  EXPECT_EQ(FindDeviceEntry(95)->gatewayChannel, 3);
  EXPECT_EQ(FindDeviceEntry(99)->on.gatewayPrep, (ShortStr{0x02, 0xFF}));
}

TEST(DeviceEntryTableTest, SpeedStepsOfTheIdentification) {
  struct Fast {
    int code;
    std::uint16_t word;
    std::uint8_t divisor;
  };
  // A sample of the types with a speed step; the count of 21 below covers the rest only by number.
  for (const Fast f : {Fast{1, 0xFFF6, 3}, Fast{58, 0xFFF6, 3}, Fast{2, 0xFFF3, 2},
                       Fast{11, 0xFFF3, 2}, Fast{45, 0xFFF3, 2}, Fast{7, 0xFFD9, 12},
                       Fast{12, 0xDD0F, 2}, Fast{37, 0xDD0F, 2}, Fast{61, 0xDD0F, 2}}) {
    const auto& fast = FindDeviceEntry(static_cast<std::uint8_t>(f.code))->fastSpeed;
    ASSERT_TRUE(fast.has_value()) << f.code;
    EXPECT_EQ(fast->word, f.word) << f.code;
    EXPECT_EQ(fast->divisor, f.divisor) << f.code;
  }
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) { return r.fastSpeed.has_value(); }).size(), 21u);
  EXPECT_EQ(CodesWhere([](const DeviceEntry& r) { return r.firstSpeedUp.has_value(); }),
            (std::set<int>{21, 49, 52, 90, 92}));
  // Relies on 90 being in the list just above, as an empty optional must not be dereferenced.
  const auto& up90 = *FindDeviceEntry(90)->firstSpeedUp;
  EXPECT_EQ(up90.line, "Setting up RS 115200 bps");
  EXPECT_EQ(up90.command, (std::array<std::uint8_t, 3>{0x3A, 0x0B, 0x08}));
  EXPECT_EQ(up90.divisor, 1);
}

TEST(DeviceEntryTableTest, KeyPromptTimeoutFollowsAutoQuitWhereTheRuleSaysSo) {
  // The explicit return type keeps the lambda from returning a copy. std::get throws if the chosen
  // column of that type is not a key group.
  const auto& group = [](int code, bool restart) -> const KeyGroupEntry& {
    return std::get<KeyGroupEntry>(
        StepFor(*FindDeviceEntry(static_cast<std::uint8_t>(code)), restart).args);
  };
  EXPECT_EQ(KeyPromptTimeout(group(76, false), false), 6000);  // T with restart mode off
  // The timeout depends on the column as well as on auto quit: type 76 has 6000 without restart
  // mode, but with it is untimed until auto quit is on.
  EXPECT_EQ(KeyPromptTimeout(group(76, true), false), kUntimed);
  EXPECT_EQ(KeyPromptTimeout(group(76, true), true), 6000);
  EXPECT_EQ(KeyPromptTimeout(group(81, false), false), kUntimed);  // T'
  EXPECT_EQ(KeyPromptTimeout(group(81, false), true), 6000);
  EXPECT_EQ(KeyPromptTimeout(group(53, false), false), 1200);  // after the challenge
  EXPECT_TRUE(group(53, false).key.keepPort);
}

TEST(DeviceEntryTableTest, RestartForcedByRowAndAutoQuit) {
  // Type 70 is always restarted, 79 only with auto quit, and 1 is in neither list, so the flag
  // must not affect it.
  EXPECT_TRUE(RestartForced(*FindDeviceEntry(70), false));
  EXPECT_FALSE(RestartForced(*FindDeviceEntry(79), false));
  EXPECT_TRUE(RestartForced(*FindDeviceEntry(79), true));
  EXPECT_FALSE(RestartForced(*FindDeviceEntry(1), true));
}

}  // namespace
}  // namespace isp
