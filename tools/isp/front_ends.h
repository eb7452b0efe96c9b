#pragma once

#include "shell/command_line.h"
#include "shell/start_failure.h"
#include "updater_parts.h"

namespace isp {

// The two faces of the updater over the same parts. Each wires its operator
// and its consumers of the run's events, carries out the start-up and
// returns the exit code.
int RunWindowUpdater(const UpdaterInputs& inputs);   // the window (Qt, or Win32 on Windows)
int RunConsoleUpdater(const UpdaterInputs& inputs);  // --console: the terminal
// Several --port: one console updater per port, each a child process, at once.
int RunPortsUpdater(const UpdaterInputs& inputs);

using FrontEnd = int (*)(const UpdaterInputs& inputs);

// True when the command line asks for the window: it is not --console and
// is to update a device (not --list or --help). A command line in error asks
// for it too, so that its error is shown where the operator looks.
bool WantsWindow(const CommandLine& commandLine);

// True when a window can be shown: on X11 and Wayland systems a display
// must be named (DISPLAY, WAYLAND_DISPLAY) or a platform chosen
// (QT_QPA_PLATFORM, such as offscreen); elsewhere there always is one.
bool DisplayAvailable();

// What every updater does before its front end: --list, --help and a
// command line in error end here; then the settings files and the log file
// are read and opened, and `frontEnd` runs on them. The exit code. A start
// that cannot go on ends with kUsageError, its reason on the error stream
// and, for the window, in `failureBox` (see ReportStartFailure).
int StartUpdater(const std::string& executablePath, const CommandLine& commandLine,
                 FrontEnd frontEnd, StartFailureBox* failureBox = nullptr);

}  // namespace isp
