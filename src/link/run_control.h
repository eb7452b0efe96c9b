#pragma once

#include <cstdint>

namespace isp {

// How a timed wait ended. Every wait reports it, and every caller must look.
enum class [[nodiscard]] WaitEnd : std::uint8_t{
    kDone,      // what the wait was for came
    kTimedOut,  // less than the wait's floor was left of its countdown
    kAborted,   // Stop, Escape, a countdown that ran out, a declined retry
};

// Where a run is, for what may cut it short. The run moves it on; the shell
// reads it to decide what an end request may do.
enum class RunPhase : std::uint8_t {
  kIdle,           // no run
  kBeforeWriting,  // Stop ends the run without the restart command
  kWriting,        // the write cycle has begun: Stop is inactive until the run ends
  kEndSequence,    // the restart command and after: it leaves the device usable
};

// Stopping and waiting for one tool: the countdown of the current timed wait,
// the abort that ends every wait, the operator's stop and the run's phase.
// The link owns it and counts the countdown down in its pacing step; the run
// clears it when it starts and when it ends, and turns what it holds then
// into the run's outcome; the shell stops it and reads the phase.
class RunControl {
 public:
  // Timed waits end when less than this is left of their countdown, so a
  // wait of T ms lasts about T - 200 ms.
  static constexpr std::uint32_t kWaitFloorMs = 200;
  // The floor of a wait that only what it waits for or an abort ends.
  static constexpr std::uint32_t kNoFloor = 0;
  // Time is counted in slices of at least 50 ms, so the tick granularity
  // does not matter, and at most 180 ms, so a long blocking step (a
  // question) costs a timed wait no more than that. No wait or pause sleeps
  // longer than the shorter slice before it looks at the abort again.
  static constexpr std::uint32_t kSliceMinMs = 50;
  static constexpr std::uint32_t kSliceMaxMs = 180;

  // --- the countdown ---
  // Arms the countdown with `ms`; 0 leaves none armed (an untimed wait).
  void Arm(std::uint32_t ms) {
    armed_ = ms != 0;
    countdownMs_ = ms;
  }
  void Disarm() { Arm(0); }
  // A countdown is armed: a timed wait is under way, ran out, or ended and
  // nothing disarmed it since (a normal end and Stop do). A run that ends
  // with one armed ended in a timed wait (its last line is marked "?").
  bool Armed() const { return armed_; }
  std::uint32_t RemainingMs() const { return countdownMs_; }
  // At least `floorMs` is left: a wait with that floor goes on.
  bool AboveFloor(std::uint32_t floorMs = kWaitFloorMs) const { return countdownMs_ >= floorMs; }
  // Takes `elapsedMs` off an armed countdown; reaching 0 runs it out.
  void CountDown(std::uint32_t elapsedMs);
  // Ends the current wait as a countdown that ran out: aborted, not
  // stopped, armed with nothing left, under the floor of every timed wait.
  void RunOut();
  // The same, because the port was lost: nothing will answer the wait.
  void RunOutForLostPort() {
    RunOut();
    portLost_ = true;
  }
  bool PortLost() const { return portLost_; }

  // --- ending waits and runs ---
  // Ends every wait (a failed entry, a refused permission); the countdown
  // and the stop are left as they are.
  void Abort() { aborted_ = true; }
  // What Stop and Escape do, and a declined "try again": the countdown
  // disarmed, every wait ended, the run marked stopped.
  void Stop();
  bool Aborted() const { return aborted_; }
  bool Stopped() const { return stopped_; }
  // The abort alone, for a routine that lets a later step decide.
  void ClearAbort() { aborted_ = false; }
  // The write cycle begins: neither aborted nor stopped; the countdown stays.
  void ClearStop();
  // A run starts or ends: no countdown, neither aborted nor stopped, no port
  // lost. The phase and an end request stay.
  void ClearForRun();

  // --- the run's phase ---
  void EnterPhase(RunPhase phase) { phase_ = phase; }
  RunPhase Phase() const { return phase_; }
  // Cutting the run short now would leave the device half written or never
  // restarted: it must go on to its end.
  bool RunMustFinish() const;

  // --- the end of the program ---
  // The program was asked to end (Ctrl+C, a signal, the window closed) while
  // a run had to go on to its end: from now on nobody answers its questions.
  // A question that was open then was closed by the request, and its "No" is
  // not an operator's; the run answers by its unattended bounds instead.
  void NoteEndRequest() { endRequested_ = true; }
  bool EndRequested() const { return endRequested_; }

 private:
  std::uint32_t countdownMs_ = 0;
  bool armed_ = false;
  bool portLost_ = false;
  bool aborted_ = false;
  bool stopped_ = false;
  RunPhase phase_ = RunPhase::kIdle;
  bool endRequested_ = false;
};

}  // namespace isp
