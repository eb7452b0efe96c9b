#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "run/run_events.h"

namespace isp {

// The version of docs/events.schema.json that the event lines and report
// lines follow; every object carries it as "schema".
inline constexpr int kEventsSchemaVersion = 1;

// The run's events as JSON Lines (--events json): one object per event, on
// a line of its own, flushed as it is written, so that a production script
// reading the stream sees each at once. Every object carries the schema
// version, its event name and the port in use (null before one is chosen).
// A progress equal to the last one written on the same step is not written
// again. Texts that are not valid UTF-8 (a device's description may hold
// any bytes) are written with U+FFFD in place of what is not. A stream that
// can no longer be written (a closed pipe) is left alone: the run goes on.
class JsonEventWriter final : public RunEvents {
 public:
  explicit JsonEventWriter(std::ostream& out) : out_(out) {}

  void StepBegun(StepKind kind, const std::string& text) override;
  void Outcome(Verdict verdict, const std::string& word) override;
  void Progress(std::int32_t done, std::int32_t total) override;
  void Cleared() override;
  void PortInUse(const std::string& name) override;
  void RunEnded(ExitCode exitCode) override;
  void ProgramLoaded(const ProgramFacts& program) override;
  void DeviceIdentified(const DeviceFacts& device) override;
  void DecisionTaken(RunDecision decision) override;
  void QuestionAnswered(const AnsweredQuestion& question) override;
  void RunTallied(const RunTally& tally) override;

 private:
  class Line;
  void Write(const Line& line);

  std::ostream& out_;
  std::optional<std::string> port_;
  std::optional<std::pair<std::int32_t, std::int32_t>> lastProgress_;
};

}  // namespace isp
