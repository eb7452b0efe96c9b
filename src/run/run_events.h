#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/progress_sink.h"
#include "run/exit_code.h"

namespace isp {

// Attribute bits of a status word: colours added to black, and bold. With
// no colour bit the word takes the panel's plain text colour.
namespace attr {
inline constexpr std::uint8_t kPlain = 0;
inline constexpr std::uint8_t kRed = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kBlue = 4;
inline constexpr std::uint8_t kBold = 8;
inline constexpr std::uint8_t kError = kBold | kRed;      // failures and conflicts
inline constexpr std::uint8_t kSuccess = kBold | kGreen;  // the final success line
}  // namespace attr

// What a run and the link report while they work, in order. The status panel
// model, the console, the log and the tests each consume the same events;
// nobody reads the run's own state to draw it. Progress (KWprogress) and the
// outcome words (Outcome) come through the StatusSink half, which the link's
// routines use too.
class RunEvents : public StatusSink {
 public:
  // A step begins: a new status line with this text (may be empty).
  virtual void StepBegun(const std::string& text) = 0;
  // The panel starts afresh (a program is being loaded).
  virtual void Cleared() = 0;
  // The port the run works on (empty: none chosen).
  virtual void PortInUse(const std::string& name) = 0;
  // The run is over; `exitCode` is the process exit code it leaves.
  virtual void RunEnded(ExitCode exitCode) = 0;
};

// Hands every event to each of its consumers, in the order they were added.
class RunEventFanout final : public RunEvents {
 public:
  void Add(RunEvents& consumer) { consumers_.push_back(&consumer); }

  void StepBegun(const std::string& text) override {
    for (RunEvents* c : consumers_) c->StepBegun(text);
  }
  void Outcome(const std::string& word, int minWidth, std::uint8_t attributes) override {
    for (RunEvents* c : consumers_) c->Outcome(word, minWidth, attributes);
  }
  void KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep) override {
    for (RunEvents* c : consumers_) c->KWprogress(done, total, minStep);
  }
  void Cleared() override {
    for (RunEvents* c : consumers_) c->Cleared();
  }
  void PortInUse(const std::string& name) override {
    for (RunEvents* c : consumers_) c->PortInUse(name);
  }
  void RunEnded(ExitCode exitCode) override {
    for (RunEvents* c : consumers_) c->RunEnded(exitCode);
  }

 private:
  std::vector<RunEvents*> consumers_;
};

}  // namespace isp
