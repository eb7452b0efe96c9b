#pragma once

#include <cstdint>

#include "shell/program_handler.h"
#include "shell/shell_context.h"

namespace isp {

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
// sequence (the run control's phase) goes on to its end, since ending it
// there would leave the device half written or never restarted.
EndRequestEffect RequestEnd(ShellContext& shell, ProgramHandler& handler);

}  // namespace isp
