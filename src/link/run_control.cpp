#include "link/run_control.h"

namespace isp {

namespace {

// What a countdown that ran out is left at: armed, and under every floor.
constexpr std::uint32_t kRanOutMs = 1;

}  // namespace

void RunControl::CountDown(std::uint32_t elapsedMs) {
  if (countdownMs_ == 0) return;
  countdownMs_ = elapsedMs >= countdownMs_ ? 0 : countdownMs_ - elapsedMs;
  if (countdownMs_ == 0) RunOut();
}

void RunControl::RunOut() {
  countdownMs_ = kRanOutMs;
  aborted_ = true;
}

void RunControl::Stop() {
  countdownMs_ = 0;
  aborted_ = true;
  stopped_ = true;
}

void RunControl::ClearForNextRun() {
  aborted_ = false;
  stopped_ = false;
}

bool RunControl::RunMustFinish() const {
  return phase_ == RunPhase::kWriting || phase_ == RunPhase::kEndSequence;
}

}  // namespace isp
