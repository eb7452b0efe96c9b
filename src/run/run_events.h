#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/status_lines.h"
#include "run/exit_code.h"
#include "run/run_facts.h"

namespace isp {

// What a run and the link report while they work, in order, as facts rather
// than drawing: a step begins (its kind and text), an outcome (its verdict
// and word), progress (done of total), the panel starts afresh, the port,
// the device's loader reached, the end with its exit code; and the facts a run learns on its way
// (the program it loads, the device, its decision, each question and its answer, its tally). The
// status panel model, the console, the log, the run events of --events, the report and the tests
// each consume the same events; nobody reads the run's own state to draw it. The link's routines
// see the narrower StatusLines half.
class RunEvents : public StatusLines {
 public:
  // The panel starts afresh (a program is being loaded).
  virtual void Cleared() {}
  // The port the run works on (empty: none chosen).
  virtual void PortInUse(const std::string& /*name*/) {}
  // The device's loader answered the entry (ContactFlag): from here on the
  // run works on a device.
  virtual void LoaderReached() {}
  // The run is over; `exitCode` is the process exit code it leaves.
  virtual void RunEnded(ExitCode /*exitCode*/) {}

  // A pass of the run has loaded the program it works with.
  virtual void ProgramLoaded(const ProgramFacts& /*program*/) {}
  // The device's loader answered and its program was described.
  virtual void DeviceIdentified(const DeviceFacts& /*device*/) {}
  // The run decided whether and what to write.
  virtual void DecisionTaken(RunDecision /*decision*/) {}
  // A question was put and answered.
  virtual void QuestionAnswered(const AnsweredQuestion& /*question*/) {}
  // What the run did, just before RunEnded.
  virtual void RunTallied(const RunTally& /*tally*/) {}
};

// Hands every event to each of its consumers, in the order they were added.
class RunEventFanout final : public RunEvents {
 public:
  void Add(RunEvents& consumer) { consumers_.push_back(&consumer); }

  void StepBegun(StepKind kind, const std::string& text) override {
    for (RunEvents* c : consumers_) c->StepBegun(kind, text);
  }
  void Outcome(Verdict verdict, const std::string& word) override {
    for (RunEvents* c : consumers_) c->Outcome(verdict, word);
  }
  void Progress(std::int32_t done, std::int32_t total) override {
    for (RunEvents* c : consumers_) c->Progress(done, total);
  }
  void Cleared() override {
    for (RunEvents* c : consumers_) c->Cleared();
  }
  void PortInUse(const std::string& name) override {
    for (RunEvents* c : consumers_) c->PortInUse(name);
  }
  void LoaderReached() override {
    for (RunEvents* c : consumers_) c->LoaderReached();
  }
  void RunEnded(ExitCode exitCode) override {
    for (RunEvents* c : consumers_) c->RunEnded(exitCode);
  }
  void ProgramLoaded(const ProgramFacts& program) override {
    for (RunEvents* c : consumers_) c->ProgramLoaded(program);
  }
  void DeviceIdentified(const DeviceFacts& device) override {
    for (RunEvents* c : consumers_) c->DeviceIdentified(device);
  }
  void DecisionTaken(RunDecision decision) override {
    for (RunEvents* c : consumers_) c->DecisionTaken(decision);
  }
  void QuestionAnswered(const AnsweredQuestion& question) override {
    for (RunEvents* c : consumers_) c->QuestionAnswered(question);
  }
  void RunTallied(const RunTally& tally) override {
    for (RunEvents* c : consumers_) c->RunTallied(tally);
  }

 private:
  std::vector<RunEvents*> consumers_;
};

}  // namespace isp
