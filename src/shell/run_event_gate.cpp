/*
 * Turns events into closures that can be replayed later on the consumers. Pass either queues such
 * a closure or runs it at once, depending on `holding_`. LoaderReached is the exception that is
 * not queued: it opens the gate, which replays the queue, and then goes straight through.
 */
#include "shell/run_event_gate.h"

#include <utility>

namespace isp {

void RunEventGate::Open() {
  if (!holding_) return;
  // Cleared before the callback and the replay, so events arriving meanwhile pass directly and a
  // nested Open returns at once.
  holding_ = false;
  if (onOpen) onOpen();
  // The exchange empties `held_` before the first replay, so a consumer that makes the gate hold
  // or drop again does not disturb the list being walked.
  for (const Event& event : std::exchange(held_, {})) event(behind_);
}

void RunEventGate::Pass(Event event) {
  if (holding_) {
    held_.push_back(std::move(event));
  } else {
    event(behind_);
  }
}

// The text is captured by value, as in the handlers below, because a held event can outlive the
// caller's argument.
void RunEventGate::StepBegun(StepKind kind, const std::string& text) {
  Pass([kind, text](RunEvents& to) { to.StepBegun(kind, text); });
}

void RunEventGate::Outcome(Verdict verdict, const std::string& word) {
  Pass([verdict, word](RunEvents& to) { to.Outcome(verdict, word); });
}

void RunEventGate::Progress(std::int32_t done, std::int32_t total) {
  Pass([done, total](RunEvents& to) { to.Progress(done, total); });
}

void RunEventGate::Cleared() {
  Pass([](RunEvents& to) { to.Cleared(); });
}

void RunEventGate::PortInUse(const std::string& name) {
  Pass([name](RunEvents& to) { to.PortInUse(name); });
}

void RunEventGate::LoaderReached() {
  // Opening first keeps the order: consumers see the held events before this one. With the gate
  // already open it does nothing.
  Open();
  behind_.LoaderReached();
}

void RunEventGate::RunEnded(ExitCode exitCode) {
  Pass([exitCode](RunEvents& to) { to.RunEnded(exitCode); });
}

void RunEventGate::ProgramLoaded(const ProgramFacts& program) {
  Pass([program](RunEvents& to) { to.ProgramLoaded(program); });
}

void RunEventGate::DeviceIdentified(const DeviceFacts& device) {
  Pass([device](RunEvents& to) { to.DeviceIdentified(device); });
}

void RunEventGate::DecisionTaken(RunDecision decision) {
  Pass([decision](RunEvents& to) { to.DecisionTaken(decision); });
}

void RunEventGate::QuestionAnswered(const AnsweredQuestion& question) {
  Pass([question](RunEvents& to) { to.QuestionAnswered(question); });
}

void RunEventGate::RunTallied(const RunTally& tally) {
  Pass([tally](RunEvents& to) { to.RunTallied(tally); });
}

}  // namespace isp
