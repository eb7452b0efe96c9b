/*
 * Reads a run's bounds from section [run] of the settings file. One table ties each key and its
 * check to a function that stores the number in its field. ApplyIni walks that table, and the
 * section's description is built from the same rows, so a key added there reaches both.
 */
#include "run/run_limits.h"

#include <array>
#include <string>

namespace isp {

namespace {

constexpr const char* kSection = "run";
constexpr std::uint64_t kMaxRepeats = 1000;
constexpr std::uint64_t kMaxOpenWaitSeconds = 24 * 60 * 60;
constexpr std::uint32_t kMsPerSecond = 1000;

// At least one pass or read: a bound of 0 would end a run before it tried.
std::string Repeats(std::string_view value) {
  const std::string problem = NumberProblem(value, kMaxRepeats);
  if (!problem.empty()) return problem;
  return ReadNumber(value, kMaxRepeats).value == 0 ? "must be at least 1" : "";
}

std::string Seconds(std::string_view value) {
  const std::string problem = NumberProblem(value, kMaxOpenWaitSeconds);
  if (!problem.empty()) return problem;
  return ReadNumber(value, kMaxOpenWaitSeconds).value == 0 ? "must be at least 1" : "";
}

struct LimitKey {
  SettingKey key;
  void (*store)(RunLimits& limits, std::uint64_t value);
};

// clang-format off
constexpr LimitKey kLimitKeys[] = {
  {{"write_passes",      Repeats}, [](RunLimits& l, std::uint64_t v) { l.writePasses = static_cast<int>(v); }},
  {{"compare_passes",    Repeats}, [](RunLimits& l, std::uint64_t v) { l.comparePasses = static_cast<int>(v); }},
  {{"description_reads", Repeats}, [](RunLimits& l, std::uint64_t v) { l.descriptionReads = static_cast<int>(v); }},
  {{"open_wait_seconds", Seconds}, [](RunLimits& l, std::uint64_t v) {
     // The cast and the product fit 32 bits because the check stops at one day: 86400 s gives
     // 86,400,000 ms. A higher maximum must keep that true.
     l.openWaitMs = static_cast<std::uint32_t>(v) * kMsPerSecond; }},
  {{"retry_answers",     Repeats}, [](RunLimits& l, std::uint64_t v) { l.retryAnswers = static_cast<int>(v); }},
  {{"quiet_wait_seconds", Seconds}, [](RunLimits& l, std::uint64_t v) {
     l.quietWaitMs = static_cast<std::uint32_t>(v) * kMsPerSecond; }},
  {{"question_seconds", Seconds}, [](RunLimits& l, std::uint64_t v) {
     l.questionWaitMs = static_cast<std::uint32_t>(v) * kMsPerSecond; }},
};
// clang-format on

constexpr auto kKeyForms = [] {
  // Copies the key column at compile time, in table order, leaving out the store functions.
  std::array<SettingKey, std::size(kLimitKeys)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kLimitKeys[i].key;
  return keys;
}();

}  // namespace

void RunLimits::ApplyIni(const IniFile& ini) {
  for (const LimitKey& row : kLimitKeys) {
    // A key that is absent leaves its field at the default.
    if (const auto value = ini.Get(kSection, std::string(row.key.name), row.key.check)) {
      // The row's own check has already applied its range, so the larger of the two maxima serves
      // here for repeats and seconds alike.
      row.store(*this, ReadNumber(*value, kMaxOpenWaitSeconds).value);
    }
  }
}

SettingsSection RunLimitsSection() {
  return {kSection, kKeyForms};
}

}  // namespace isp
