// Every per-type column of the device entry table against the type list it
// comes from. The lists are written out here as the run's documentation words
// them ("12, 25 to 30, 33 and 61"), not taken from the table, so that a
// wrong row shows here rather than being copied by the device simulator,
// which reads the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_entry_table.h"

namespace isp {
namespace {

// The codes of a list in its written form: numbers and ranges ("a to b")
// separated by commas, "and" or "or".
std::set<int> Types(std::string_view wording) {
  // A set, so neither the order of a list nor a code named twice matters; several lists below are
  // not in ascending order.
  std::set<int> codes;
  std::string text(wording);
  // Joining words become commas first, so one split handles all. "12, 25 to 30, 33 and 61" turns
  // into "12, 25 to 30, 33, 61" and yields nine codes. The replacement contains neither word, so
  // the inner loop ends.
  for (const char* word : {" and ", " or "}) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word))
      text.replace(at, std::string_view(word).size(), ", ");
  }
  std::size_t start = 0;
  while (start < text.size()) {
    // The last item has no comma behind it; the minimum then gives the end of the text, and the
    // step past it ends the loop.
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const std::size_t to = item.find(" to ");
    // stoi skips the blank left after a comma and stops at the first non-digit. Without " to " the
    // whole item is taken and the range is a single code. An item without a number throws, so a
    // misspelt list cannot pass unnoticed.
    const int first = std::stoi(item.substr(0, to));
    const int last = to == std::string::npos ? first : std::stoi(item.substr(to + 4));
    for (int code = first; code <= last; ++code) codes.insert(code);
    start = end + 1;
  }
  return codes;
}

// A column as one type list describes it: what the row of a listed type
// holds, and what every other row holds.
struct ColumnCase {
  // The views do not own their text; the cases pass string literals, which outlive them.
  std::string_view column;
  std::string_view types;
  // Two predicates instead of one and its negation, so that a value that is neither the listed nor
  // the usual one can fail on any row.
  std::function<bool(const DeviceEntry&)> listed;
  std::function<bool(const DeviceEntry&)> unlisted;
};

// Compares one member with two exact values: with 400 and 0 for the drain, a row holding 200 fails
// whether it is listed or not. T is deduced from the member and from both values, so these must
// have exactly the member's type; that is why the cases spell out std::uint8_t{'C'} and the
// optional. The lambdas capture by value because they outlive the call.
template <typename T>
ColumnCase Column(std::string_view column, std::string_view types, T DeviceEntry::*member, T listed,
                  T otherwise) {
  return {column, types, [=](const DeviceEntry& r) { return r.*member == listed; },
          [=](const DeviceEntry& r) { return r.*member == otherwise; }};
}

// A listed type must have the flag set, and every other type must have it clear.
ColumnCase Flag(std::string_view column, std::string_view types, bool DeviceEntry::*member) {
  return Column(column, types, member, true, false);
}

// For columns whose value may differ from row to row, or that need a function to judge them. Other
// rows need only fail the condition, which is looser than the exact second value of Column.
ColumnCase Holds(std::string_view column, std::string_view types,
                 std::function<bool(const DeviceEntry&)> holds) {
  return {column, types, holds, [=](const DeviceEntry& r) { return !holds(r); }};
}

constexpr std::string_view kPowerCycle = "Power off and next power on the device";

TEST(DeviceTypeLists, EveryColumnFollowsItsList) {
  // Some columns are checked from two sides. The random tail is tested for its exact offset and
  // for its block: 16380 / 128 gives 127, with the tail starting at byte 124 of that block. The
  // forced restart has two lists, since AutoQuit adds 53, 54, 55, 79 and 95 to the types that
  // restart anyway.
  const std::vector<ColumnCase> cases = {
      // The wire and the gateway.
      Holds("hex frames", "24 and 86",
            [](const DeviceEntry& r) { return r.wireForm == WireForm::kHexFrame; }),
      Holds("gateway frames", "94, 95 and 99",
            [](const DeviceEntry& r) {
              // The frame form alone is not enough; a listed row must also name a channel other
              // than 0.
              return r.wireForm == WireForm::kGateway && r.gatewayChannel != 0;
            }),
      Flag("direct wiring offered", "94 or 99", &DeviceEntry::directWiringAllowed),
      // The run.
      Column("random tail", "6 and 57", &DeviceEntry::randomTailAt,
             std::optional<std::uint32_t>(16380), std::optional<std::uint32_t>()),
      Holds("random tail in block 127", "6 or 57",
            [](const DeviceEntry& r) { return r.randomTailAt && *r.randomTailAt / 128 == 127; }),
      Holds("forced restart", "68 to 75, 80 to 85, 88, 97 and 101",
            [](const DeviceEntry& r) { return RestartForced(r, false); }),
      Holds("forced restart under AutoQuit",
            "68 to 75, 80 to 85, 88, 97, 101, 53, 54, 55, 79 and 95",
            [](const DeviceEntry& r) { return RestartForced(r, true); }),
      Flag("card address dialog", "14, 15, 16, 20, 59 and 60", &DeviceEntry::cardDevice),
      Holds("power-cycle instruction in restart mode",
            "53 to 55, 63, 64, 67 to 85, 88 to 91, 93 to 95, 97 and 101",
            [](const DeviceEntry& r) { return r.onInstruction == kPowerCycle; }),
      Holds("instruction before the entry", "2, 45, 4, 44, 51, 53 to 55 and 95",
            [](const DeviceEntry& r) { return !r.offInstruction.empty(); }),
      Flag("card address on the ready line", "14, 15, 16 and 20", &DeviceEntry::showsCardAddress),
      Flag("USB re-plug", "87, 96 and 98", &DeviceEntry::usbModule),
      Flag("cable lines of the re-plug", "87", &DeviceEntry::showsCableLines),
      Holds("first speed-up", "21, 49, 92, 52 and 90",
            [](const DeviceEntry& r) { return r.firstSpeedUp.has_value(); }),
      Holds("fast word", "1, 58, 2, 11, 45, 7, 12, 25 to 30, 33, 34, 36, 37, 40, 41, 42 and 61",
            [](const DeviceEntry& r) { return r.fastSpeed.has_value(); }),
      Column("module update below 1.09", "40 and 42", &DeviceEntry::moduleUpdateBelow,
             std::string_view("109"), std::string_view()),
      Flag("flash mode around the write", "49 and 92", &DeviceEntry::flashModeAroundWrite),
      Flag("every block written", "37", &DeviceEntry::writesEveryBlock),
      Column("verify request", "37", &DeviceEntry::verifyLetter, std::uint8_t{'C'},
             std::uint8_t{0}),
      Column("drain after the restart", "21, 22, 23 and 52", &DeviceEntry::drainAfterRestartMs,
             std::uint16_t{400}, std::uint16_t{0}),
      Holds("default settings", "12, 25 to 30, 33, 34, 36 to 42 and 61",
            [](const DeviceEntry& r) { return r.serviceDivisor != 0; }),
      // The decision.
      Column("replaces the program of type 14", "15", &DeviceEntry::replacesType, std::uint8_t{14},
             std::uint8_t{0}),
      Holds("same major version", "44",
            [](const DeviceEntry& r) { return r.versionOnlyRule == VersionOnlyRule::kSameMajor; }),
      Holds("never a version-only description", "45",
            [](const DeviceEntry& r) { return r.versionOnlyRule == VersionOnlyRule::kNever; }),
      Column("settings loss from version 1.00", "50", &DeviceEntry::settingsLossVersion,
             std::string_view("1.00"), std::string_view()),
  };
  // Each list is held against the whole table, so a value on a row outside its list is found as
  // well as one missing from a listed row.
  for (const ColumnCase& c : cases) {
    const std::set<int> listed = Types(c.types);
    for (const DeviceEntry& row : DeviceEntryTable()) {
      const bool inList = listed.contains(row.code);
      // EXPECT lets the loop go on, so one run names all wrong rows. The conversion to int makes
      // the message show the type as a number, where an 8-bit code would print as a character.
      EXPECT_TRUE(inList ? c.listed(row) : c.unlisted(row))
          << c.column << ": the row of type " << int{row.code}
          << (inList ? " does not hold what its list says" : " holds it outside its list");
    }
  }
}

}  // namespace
}  // namespace isp
