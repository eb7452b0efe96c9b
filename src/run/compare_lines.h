#pragma once

#include <cstdint>
#include <string>

#include "link/status_lines.h"
#include "run/run_events.h"

namespace isp {

// The run's events as the status lines of the link's comparison.
class CompareLines final : public StatusLines {
 public:
  explicit CompareLines(RunEvents& events) : events_(events) {}

  void StepBegun(const std::string& text) override { events_.StepBegun(text); }
  void Outcome(const std::string& word, int minWidth, std::uint8_t attributes) override {
    events_.Outcome(word, minWidth, attributes);
  }
  void KWprogress(std::int32_t done, std::int32_t total, std::int32_t minStep) override {
    events_.KWprogress(done, total, minStep);
  }

 private:
  RunEvents& events_;
};

}  // namespace isp
