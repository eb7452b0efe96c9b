#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "devsim/app/listener.h"

namespace isp::devsim {

// A byte string the device waits for, and what it does once it has come.
struct Trigger {
  ShortStr bytes;
  // One more byte of any value completes the trigger; that byte times
  // delayStepMs delays the handover.
  bool anyFinalByte = false;
  std::uint32_t delayStepMs = 0;
  int needsStage = 0;  // heard only once the listener has reached this stage
  int setsStage = -1;  // the stage reached when it matches; -1: unchanged
  std::vector<std::uint8_t> reply;
  std::optional<Handover> handover;
};

// Listens for byte strings at the end of what it has received, so that
// anything before them (wake bytes, noise, an earlier try) does not matter
// and nothing about their timing does either.
class TriggerListener : public Listener {
 public:
  explicit TriggerListener(std::vector<Trigger> triggers);
  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;

 private:
  bool Matches(const Trigger& trigger) const;

  std::vector<Trigger> triggers_;
  std::string recent_;
  std::size_t keep_ = 0;
  int stage_ = 0;
};

}  // namespace isp::devsim
