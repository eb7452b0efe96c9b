/*
 * Carries out the --fault options by looking each name up in one table. A row says what kind of
 * value the fault takes, which default it has and which function stores it in the device or in the
 * line. ApplyFault finds the row, ValueOf checks and converts the text, and only then does the
 * row's function write anything. A new fault therefore needs one more row, a larger array size and
 * a line in the help text.
 */
#include "fault_switches.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace isp::devsim::tool {

namespace {

// The value a fault takes: none, a count or time, or a probability.
enum class ValueKind : std::uint8_t { kNone, kNumber, kProbability };

// The row's kind tells which field counts; the other stays 0. For a fault without a value both are
// 0 and its function ignores them.
struct FaultValue {
  std::uint32_t number = 0;
  double probability = 0;
};

using Apply = void (*)(const FaultValue&, DeviceSetup&, LineFaults&);

struct FaultSwitch {
  std::string_view name;
  ValueKind kind;
  std::optional<std::uint32_t> defaultNumber;  // unset: the value is required
  Apply apply;
};

// Option bytes and registers that no program of any class wants.
constexpr std::array<std::uint8_t, kOptionByteCount> kWrongOptionBytes = {0x5A, 0x5A, 0x5A, 0x5A,
                                                                          0x5A, 0x5A, 0x5A};
constexpr std::array<std::uint8_t, 3> kWrongRegisters = {0x00, 0x00, 0x00};

// clang-format off
constexpr std::array<FaultSwitch, 13> kFaults = {{
  {"silence", ValueKind::kNumber, std::nullopt,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) {
     // The casts to int in this table cannot overflow, because ValueOf refuses numbers above
     // 1,000,000,000.
     d.loader.faults.silentAfterCommands = static_cast<int>(v.number); }},
  {"lose", ValueKind::kProbability, std::nullopt,
   [](const FaultValue& v, DeviceSetup&, LineFaults& l) { l.loseProbability = v.probability; }},
  {"corrupt", ValueKind::kProbability, std::nullopt,
   [](const FaultValue& v, DeviceSetup&, LineFaults& l) { l.corruptProbability = v.probability; }},
  {"noise", ValueKind::kNumber, 1000,
   [](const FaultValue& v, DeviceSetup&, LineFaults& l) { l.noiseMeanIntervalMs = v.number; }},
  {"refuse", ValueKind::kNumber, 1,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) {
     d.loader.faults.refusedAcks = static_cast<int>(v.number); }},
  {"slow-flash", ValueKind::kNumber, 200,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) {
     // One value sets all three times, so erase, block write and blank check cannot be slowed
     // separately by this switch.
     d.loader.timing.eraseMs = d.loader.timing.blockWriteMs = d.loader.timing.blankCheckMs =
         v.number; }},
  {"protected", ValueKind::kNone, 0,
   [](const FaultValue&, DeviceSetup& d, LineFaults&) { d.loader.readProtected = true; }},
  {"wrong-options", ValueKind::kNone, 0,
   [](const FaultValue&, DeviceSetup& d, LineFaults&) {
     d.loader.optionBytes = kWrongOptionBytes;
     d.loader.optionRegisters = kWrongRegisters; }},
  {"verify-fail", ValueKind::kNumber, 1,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) {
     d.loader.faults.wrongSignaturePasses = static_cast<int>(v.number); }},
  {"usb-vanish", ValueKind::kNumber, 3,
   [](const FaultValue& v, DeviceSetup&, LineFaults& l) {
     l.vanishAfterCommands = static_cast<int>(v.number); }},
  {"deaf", ValueKind::kNumber, std::nullopt,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) {
     // This sets only when the deafness starts. Its length is a separate field, set by "deaf-for",
     // so the two may be given in either order.
     d.loader.faults.deafAfterBlockWrites = static_cast<int>(v.number); }},
  {"deaf-for", ValueKind::kNumber, std::nullopt,
   [](const FaultValue& v, DeviceSetup& d, LineFaults&) { d.loader.faults.deafForMs = v.number; }},
  {"stay-in-app", ValueKind::kNone, 0,
   [](const FaultValue&, DeviceSetup& d, LineFaults&) { d.app.neverLeavesApplication = true; }},
}};
// clang-format on

constexpr std::uint32_t kLargestNumber = 1'000'000'000;

FaultValue ValueOf(const FaultSwitch& row, const FaultOption& fault) {
  const std::string where = "--fault " + fault.name;
  FaultValue value;
  if (row.kind == ValueKind::kNone) {
    // The test is for presence, so even "protected=" with nothing after the sign is refused.
    if (fault.value) throw UsageError(where + " takes no value");
    return value;
  }
  // A bare name takes the row's default: "noise" gives 1000. "silence" has none and is refused.
  if (!fault.value) {
    if (!row.defaultNumber) throw UsageError(where + " needs a value");
    value.number = *row.defaultNumber;
    return value;
  }
  const std::string& text = *fault.value;
  if (row.kind == ValueKind::kNumber) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value.number);
    // The whole text must be digits. An empty value, a sign or a trailing unit as in "200ms" is
    // refused, and so is a number too large for 32 bits.
    if (ec != std::errc() || end != text.data() + text.size() || value.number > kLargestNumber)
      throw UsageError(where + " needs a whole number, not \"" + text + "\"");
    return value;
  }
  char* end = nullptr;
  value.probability = std::strtod(text.c_str(), &end);
  // An empty text needs its own test, since strtod then stops at the start, which is also the end.
  // The negated comparison refuses NaN as well, which strtod produces from "nan" and for which "<
  // 0" would be false.
  if (text.empty() || end != text.c_str() + text.size() || !(value.probability >= 0) ||
      value.probability > 1)
    throw UsageError(where + " needs a probability from 0 to 1, not \"" + text + "\"");
  return value;
}

}  // namespace

void ApplyFault(const FaultOption& fault, DeviceSetup& device, LineFaults& line) {
  for (const FaultSwitch& row : kFaults) {
    if (row.name == fault.name) {
      // ValueOf throws before the row's function runs, so a bad value leaves device and line
      // unchanged.
      row.apply(ValueOf(row, fault), device, line);
      return;
    }
  }
  throw UsageError("unknown fault \"" + fault.name + "\"");
}

}  // namespace isp::devsim::tool
