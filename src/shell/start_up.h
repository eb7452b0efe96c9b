#pragma once

#include "shell/command_line.h"
#include "shell/program_handler.h"
#include "shell/shell_context.h"

namespace isp {

// The start-up, in two halves so that a front end can show the loaded
// program between them.

// Lists the programs of the package and loads program 1. True when a
// program was loaded.
bool LoadPackage(ShellContext& shell);

// Builds the port list from the system's ports and marks those that open
// now (every one when "Do not scan COM ports" is ticked), as the port dialog
// offers them. Test-opening a port raises its modem lines, so a front end
// scans only when somebody will choose from the list.
void ScanPorts(ShellContext& shell);

// Sets the window up for what was loaded and carries out the command line:
// with a program, the window becomes idle and the command line's run (if it
// asks for one) is made at once, with the automation it asks for; without
// one, every button is inactive, the exit code is 1 and FULLAUTO asks the
// program to end. True when the command line's run was made.
bool StartFromCommandLine(ShellContext& shell, ProgramHandler& handler,
                          const Automation& automation, bool programLoaded);

}  // namespace isp
