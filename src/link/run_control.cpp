/*
 * Holds the transitions that change the countdown and the abort, stop and lost-port flags
 * together.
 */
#include "link/run_control.h"

namespace isp {

void RunControl::CountDown(std::uint32_t elapsedMs) {
  if (!armed_) return;
  // Clamped because the unsigned subtraction would wrap: 100 ms left and 180 elapsed gives 0,
  // which runs out.
  countdownMs_ = elapsedMs >= countdownMs_ ? 0 : countdownMs_ - elapsedMs;
  if (countdownMs_ == 0) RunOut();
}

void RunControl::RunOut() {
  armed_ = true;
  countdownMs_ = 0;
  aborted_ = true;
}

void RunControl::Stop() {
  Disarm();
  aborted_ = true;
  stopped_ = true;
}

void RunControl::ClearStop() {
  aborted_ = false;
  stopped_ = false;
}

void RunControl::ClearForRun() {
  Disarm();
  ClearStop();
  portLost_ = false;
}

bool RunControl::RunMustFinish() const {
  return phase_ == RunPhase::kWriting || phase_ == RunPhase::kEndSequence;
}

}  // namespace isp
