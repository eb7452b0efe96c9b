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
// The link owns it and counts the countdown down in its pacing step; the
// run, the shell and the window state share it through the link.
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
  void Arm(std::uint32_t ms) { countdownMs_ = ms; }
  void Disarm() { countdownMs_ = 0; }
  // A countdown is armed. One that ran out stays armed, so that the end of a
  // run tells a wait that timed out (marked "?") from Stop, which disarms it.
  bool Armed() const { return countdownMs_ != 0; }
  std::uint32_t RemainingMs() const { return countdownMs_; }
  // At least `floorMs` is left: a wait with that floor goes on.
  bool AboveFloor(std::uint32_t floorMs = kWaitFloorMs) const { return countdownMs_ >= floorMs; }
  // Takes `elapsedMs` off an armed countdown; reaching 0 runs it out.
  void CountDown(std::uint32_t elapsedMs);
  // Ends the current wait as a countdown that ran out: aborted, not
  // stopped, the countdown left at 1 ms, under the floor of every timed wait.
  void RunOut();

  // --- ending waits and runs ---
  // Ends every wait (a failed entry, a refused permission); the countdown
  // and the stop are left as they are.
  void Abort() { aborted_ = true; }
  // What Stop and Escape do, and a declined "try again": the countdown
  // disarmed, every wait ended, the run marked stopped.
  void Stop();
  // The operator cancelled a choice of the run (port, program, card): the
  // run ends, and the Program handler tries no further program.
  void MarkStopped() { stopped_ = true; }
  bool Aborted() const { return aborted_; }
  bool Stopped() const { return stopped_; }
  // The abort alone, for a routine that lets a later step decide.
  void ClearAbort() { aborted_ = false; }
  // A run starts or the window is idle again: neither aborted nor stopped.
  // The countdown stays: the Program handler reads it after the last run.
  void ClearForNextRun();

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
  bool aborted_ = false;
  bool stopped_ = false;
  RunPhase phase_ = RunPhase::kIdle;
  bool endRequested_ = false;
};

}  // namespace isp
