#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "record/run_record.h"
#include "run/run_events.h"

namespace isp {

// The report phase a step of `kind` belongs to; none for steps of no phase.
// The blank check belongs to the erase it checks.
std::optional<ReportPhase> PhaseOf(StepKind kind);

// "2026-12-18T10:45:13.123Z": a moment in UTC, ISO 8601, to the millisecond.
std::string UtcStamp(std::chrono::system_clock::time_point moment);

// Gathers each run's record from the run's events and hands it on when the
// run ends. A step lasts from its begin to the next step's, or to the end
// of the run; its time counts to its kind's phase. The facts are the last
// of the run (a run that repeats itself after an ISP-module update learns
// them again).
class RunRecorder final : public RunEvents {
 public:
  struct Clocks {
    std::function<std::uint32_t()> tickMs;  // the host's clock, wrapping at 2^32
    std::function<std::chrono::system_clock::time_point()> now;
  };
  using Sink = std::function<void(const RunRecord&)>;

  RunRecorder(Clocks clocks, std::string hostName, Sink sink)
      : clocks_(std::move(clocks)), hostName_(std::move(hostName)), sink_(std::move(sink)) {}

  void StepBegun(StepKind kind, const std::string& text) override;
  void Cleared() override { EndStep(); }
  void PortInUse(const std::string& name) override { record_.port = name; }
  void RunEnded(ExitCode exitCode) override;
  void ProgramLoaded(const ProgramFacts& program) override { record_.program = program; }
  void DeviceIdentified(const DeviceFacts& device) override { record_.device = device; }
  void DecisionTaken(RunDecision decision) override { record_.decision = decision; }
  void QuestionAnswered(const AnsweredQuestion& question) override;
  void RunTallied(const RunTally& tally) override { record_.tally = tally; }

 private:
  // The step in progress ends now; its time counts to its phase.
  void EndStep();

  Clocks clocks_;
  std::string hostName_;
  Sink sink_;
  RunRecord record_;
  std::optional<ReportPhase> stepPhase_;  // of the step in progress
  std::uint32_t stepBegan_ = 0;
};

}  // namespace isp
