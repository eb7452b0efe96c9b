#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/status_lines.h"
#include "run/exit_code.h"

namespace isp {

// What a run and the link report while they work, in order, as facts rather
// than drawing: a step begins (its kind and text), an outcome (its verdict
// and word), progress (done of total), the panel starts afresh, the port,
// the device's loader reached, the end with its exit code. The status panel model, the console, the
// log and the tests each consume the same events; nobody reads the run's own state to draw it. The
// link's routines see the narrower StatusLines half.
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

 private:
  std::vector<RunEvents*> consumers_;
};

}  // namespace isp
