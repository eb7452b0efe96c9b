/*
 * Turns enumeration values into the words that events carry, by using each value as an index into
 * a table. The NameOf overloads differ only in the table they hand to Lookup. The order of a table
 * must therefore match its enumeration, and the assertions compare only the last enumerator with
 * the table's length: two swapped words would still compile.
 */
#include "record/event_names.h"

#include <array>

namespace isp {

namespace {

// Each table in the order of its enumeration.
constexpr std::array<std::string_view, 19> kStepKinds = {
    "instruction",
    "entry",
    "speed_increase",
    "loader_version",
    "option_registers",
    "hardware_version",
    "file_version",
    "card_override",
    "hardware_name",
    "comparison",
    "module_update",
    "permission_request",
    "erase",
    "blank_check",
    "programming",
    "verification",
    "restart",
    "default_settings",
    "result",
};
static_assert(static_cast<std::size_t>(StepKind::kResult) + 1 == kStepKinds.size());

constexpr std::array<std::string_view, 5> kVerdicts = {"ok", "failure", "success", "cause", "none"};
static_assert(static_cast<std::size_t>(Verdict::kNone) + 1 == kVerdicts.size());

// Give every decision a word: the size is fixed by kRunDecisionCount, so a shorter list still
// compiles and leaves empty names at its end.
constexpr std::array<std::string_view, kRunDecisionCount> kDecisions = {
    "write",
    "write_module_update",
    "same",
    "versions_conflict",
    "older_declined",
    "write_declined",
    "language_conflict",
    "module_update_missing",
    "module_update_failed",
};
static_assert(static_cast<std::size_t>(RunDecision::kModuleUpdateFailed) + 1 == kDecisions.size());

constexpr std::array<std::string_view, kQuestionKindCount> kQuestionKinds = {
    "information", "confirmation", "warning", "choice", "card_address"};
static_assert(static_cast<std::size_t>(QuestionKind::kCardAddress) + 1 == kQuestionKinds.size());

constexpr std::array<std::string_view, kAnswererCount> kAnswerers = {"operator", "yes_option",
                                                                     "unattended", "end_request"};
static_assert(static_cast<std::size_t>(Answerer::kEndRequest) + 1 == kAnswerers.size());

template <typename Enum, std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, Enum value) {
  // A negative value would wrap to a huge index, so the one bound below covers both ends.
  const auto at = static_cast<std::size_t>(value);
  return at < table.size() ? table[at] : std::string_view("unknown");
}

}  // namespace

// The view points at a string literal, so callers may keep it for as long as the program runs.
std::string_view NameOf(StepKind kind) {
  return Lookup(kStepKinds, kind);
}
std::string_view NameOf(Verdict verdict) {
  return Lookup(kVerdicts, verdict);
}
std::string_view NameOf(RunDecision decision) {
  return Lookup(kDecisions, decision);
}
std::string_view NameOf(QuestionKind kind) {
  return Lookup(kQuestionKinds, kind);
}
std::string_view NameOf(Answerer answerer) {
  return Lookup(kAnswerers, answerer);
}

}  // namespace isp
