#pragma once

#include <functional>
#include <vector>

#include "run/run_events.h"

namespace isp {

// Hands a run's events on to the consumers behind it (the console or the
// window's panel, the log), or holds them back. A station holds the events
// of each run until the run reaches a device, so that the runs that only
// looked for one leave no lines: when the loader answers, the held events
// follow in their order, and after a run that reached nothing they are
// dropped. Open, it passes every event on at once, as a fan-out does.
class RunEventGate final : public RunEvents {
 public:
  void Add(RunEvents& consumer) { behind_.Add(consumer); }

  // From now on the events are held until a run reaches its device.
  void Hold() { holding_ = true; }
  // Drops what is held, and passes every event from now on.
  void Drop() {
    held_.clear();
    holding_ = false;
  }
  bool Holding() const { return holding_; }

  // Called when a run reaches its device while the gate holds, before the
  // held events are passed on.
  std::function<void()> onOpen;

  void StepBegun(StepKind kind, const std::string& text) override;
  void Outcome(Verdict verdict, const std::string& word) override;
  void Progress(std::int32_t done, std::int32_t total) override;
  void Cleared() override;
  void PortInUse(const std::string& name) override;
  // Opens the gate: the run works on a device.
  void LoaderReached() override;
  void RunEnded(ExitCode exitCode) override;
  void ProgramLoaded(const ProgramFacts& program) override;
  void DeviceIdentified(const DeviceFacts& device) override;
  void DecisionTaken(RunDecision decision) override;
  void QuestionAnswered(const AnsweredQuestion& question) override;
  void RunTallied(const RunTally& tally) override;

 private:
  using Event = std::function<void(RunEvents&)>;
  void Pass(Event event);
  // Passes on what is held, and every event from now on.
  void Open();

  RunEventFanout behind_;
  bool holding_ = false;
  std::vector<Event> held_;
};

}  // namespace isp
