/*
 * Works out which step kind each recorded status line should have from its text, the device's row
 * and the mode, and compares that with the kind the run gave it. StepsNamedByKind walks the lines
 * in order and hands each one to KindOf together with its predecessor. The predecessor matters for
 * empty lines, whose text alone says nothing. The first line with an unknown text or a different
 * kind ends the check with a failure that quotes it.
 */
#include "run/step_kind_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace isp::runtest {

namespace {

struct TextKind {
  std::string_view text;
  StepKind kind;
  bool prefix = false;  // the text goes on with a value (a speed, a byte, an address)
};

// clang-format off
constexpr TextKind kKindOfText[] = {
    {"Starting ISP mode",                   StepKind::kEntry},
    {"Waiting for ISP mode",                StepKind::kEntry},
    {"sent",                                StepKind::kEntry},
    {"recd = ",                             StepKind::kEntry, true},
    {"Unplug the USB cable",                StepKind::kInstruction},
    {"Plug the USB cable",                  StepKind::kInstruction},
    {"Setting up RS ",                      StepKind::kSpeedIncrease, true},
    {"Increase RS speed",                   StepKind::kSpeedIncrease},
    {"ISP module version",                  StepKind::kLoaderVersion},
    {"Option registers",                    StepKind::kOptionRegisters},
    {"Program version in hardware",         StepKind::kHardwareVersion},
    {"Program version in file",             StepKind::kFileVersion},
    {"Overriding card M14 by card M15 !!!", StepKind::kCardOverride},
    {"Hardware",                            StepKind::kHardwareName},
    {"Comparing",                           StepKind::kComparison},
    {"ISP module update",                   StepKind::kModuleUpdate},
    {"Connecting to ",                      StepKind::kPermissionRequest, true},
    {"Erasing",                             StepKind::kErase},
    {"Blank checking",                      StepKind::kBlankCheck},
    {"Programming",                         StepKind::kProgramming},
    {"Verifying",                           StepKind::kVerification},
    {"Restarting",                          StepKind::kRestart},
    {"Restoring default settings",          StepKind::kDefaultSettings},
};
// clang-format on

std::optional<StepKind> KindOf(const testkit::RecordedLine& line,
                               const testkit::RecordedLine* before, const DeviceEntry& row,
                               bool restart) {
  // Settled before the row's instructions are compared, so an empty instruction in the row cannot
  // claim an empty line.
  if (line.text.empty()) {
    // The check for empty words must precede back(), which is undefined on an empty vector. The
    // first line of a run has no predecessor, so if it is empty it counts as a result.
    const bool continues =
        before != nullptr && before->kind == StepKind::kOptionRegisters && !before->words.empty() &&
        (before->words.back() == "protected" || before->words.back() == "written");
    return continues ? StepKind::kOptionRegisters : StepKind::kResult;
  }
  // The instruction for the other mode is not compared: in restart mode a line equal to
  // offInstruction is known only if the table has it.
  if (restart && line.text == row.onInstruction) return StepKind::kEntry;
  if (!restart && line.text == row.offInstruction) return StepKind::kInstruction;
  // Entries without the prefix flag need the whole text: "Hardware" does not match "Hardware 2",
  // while "recd = " matches with or without a value after it.
  for (const TextKind& entry : kKindOfText) {
    if (entry.prefix ? line.text.starts_with(entry.text) : line.text == entry.text) {
      return entry.kind;
    }
  }
  return std::nullopt;
}

}  // namespace

::testing::AssertionResult StepsNamedByKind(const std::vector<testkit::RecordedLine>& lines,
                                            const DeviceEntry& row, bool restart) {
  const testkit::RecordedLine* before = nullptr;
  for (const testkit::RecordedLine& line : lines) {
    const std::optional<StepKind> wanted = KindOf(line, before, row, restart);
    // An unknown text fails instead of being skipped, so a new status text needs its entry in the
    // table.
    if (!wanted)
      return ::testing::AssertionFailure() << "a line of no known kind: \"" << line.text << '"';
    if (line.kind != *wanted) {
      return ::testing::AssertionFailure()
             << '"' << line.text << "\" begun as kind " << static_cast<int>(line.kind)
             << ", wanted " << static_cast<int>(*wanted);
    }
    before = &line;
  }
  // An empty list of lines also succeeds.
  return ::testing::AssertionSuccess();
}

}  // namespace isp::runtest
