#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "run/exit_code.h"
#include "run/run_facts.h"

namespace isp {

// The phases of a run whose durations a report gives, each the sum of the
// steps of its kinds (see PhaseOf).
enum class ReportPhase : std::uint8_t { kEntry, kComparison, kErase, kWrite, kVerify };
inline constexpr std::size_t kReportPhaseCount = 5;

// What one run of the process did, for its line in the report.
struct RunRecord {
  std::string time;  // when the run ended, UTC, ISO 8601 ("2026-12-18T10:45:13.123Z")
  std::string host;  // the machine's name
  std::string port;  // empty: none was chosen
  std::optional<ProgramFacts> program;
  std::optional<DeviceFacts> device;
  std::optional<RunDecision> decision;
  ExitCode exitCode = ExitCode::kNoRun;
  // Milliseconds spent in each phase; none for a phase the run did not reach.
  std::array<std::optional<std::uint32_t>, kReportPhaseCount> phaseMs{};
  RunTally tally;
  std::uint32_t yesAnswers = 0;  // questions answered Yes, by anybody
};

}  // namespace isp
