#pragma once

#include <cstdint>
#include <string>

#include "run/run_events.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"

namespace isp {

// Follows the run's steps to tell when its end sequence has begun: from the
// step "Restarting" to the end of the run. The restart command is what
// leaves the device usable, so nothing may cut the run short there.
class EndSequenceWatch final : public RunEvents {
 public:
  bool InEndSequence() const { return inEndSequence_; }

  void StepBegun(StepKind, const std::string& text) override {
    if (text == "Restarting") inEndSequence_ = true;
  }
  void Cleared() override { inEndSequence_ = false; }
  void PortInUse(const std::string&) override {}
  void RunEnded(ExitCode) override { inEndSequence_ = false; }

 private:
  bool inEndSequence_ = false;
};

// What a request to end the program (Ctrl+C, a terminal closed, a script's
// time running out) did.
enum class EndRequestEffect : std::uint8_t {
  kNoRun,        // no run in progress: the program ends now
  kRunStopped,   // the run had not begun writing: stopped as Stop does
  kEndsAfterRun  // writing or restarting: the run goes on to its end first
};

// Asks the program to end once no run is in progress. A run that has not
// begun its write cycle is stopped as Stop stops it, without the restart
// command; a run that has begun its write cycle or has reached its end
// sequence goes on to its end, since ending it there would leave the device
// half written or never restarted.
EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler,
                            const EndSequenceWatch& endSequence);

}  // namespace isp
