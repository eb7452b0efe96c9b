#pragma once

#include <functional>
#include <ostream>

#include "console/console_status.h"
#include "shell/command_line.h"
#include "shell/end_request.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"

namespace isp {

// The console's session: the start-up, the program carried, then the run
// the command line asks for or, when it asks for none, one run as a click
// on Program would make; last the exit code, which it returns. There is no
// window to wait in, so the program ends after that one run. `portDialog`:
// somebody will choose the port of that click's run from the list, which is
// then scanned first.
ExitCode RunConsole(ShellContext& shell, ProgramHandler& handler, const Automation& automation,
                    bool portDialog, ConsoleStatus& status, std::ostream& out);

// What every console session does around its work: loads the package and
// prints the program carried, hands `work` whether a program was loaded,
// then prints the exit code the work left in the session and returns it.
ExitCode RunConsoleSession(ShellContext& shell, ConsoleStatus& status, std::ostream& out,
                           const std::function<void(bool programLoaded)>& work);

// A request to end the program (Ctrl+C, SIGTERM, SIGHUP) as RequestEnd
// takes it, with a notice on `err` of what becomes of the run in progress.
void ConsoleEndRequest(ShellContext& shell, ProgramHandler& handler, std::ostream& err);
}  // namespace isp
