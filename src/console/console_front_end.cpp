/*
 * Frames a console run: load the package, print the label, do the work, report the exit code.
 * RunConsole supplies the work as a callback to RunConsoleSession, and the result travels through
 * shell.run.session rather than a return value. ConsoleEndRequest passes a request to end on to
 * RequestEnd and prints what came of it.
 */
#include "console/console_front_end.h"

#include <array>

#include "shell/start_up.h"

namespace isp {

namespace {

// The version label's line break as the terminal writes it.
std::string LabelLines(const std::string& label) {
  std::string lines;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Drops a CR only when an LF follows; a lone CR is kept.
    if (label.compare(i, 2, "\r\n") == 0) continue;  // the LF that follows ends the line
    lines += label[i];
  }
  return lines;
}

}  // namespace

ExitCode RunConsoleSession(ShellContext& shell, ConsoleStatus& status, std::ostream& out,
                           const std::function<void(bool programLoaded)>& work) {
  const bool loaded = LoadPackage(shell);
  out << LabelLines(shell.run.program.lverText) << "\n" << std::flush;
  work(loaded);
  status.BreakLine();
  out << "Exit code " << shell.run.session.exitCode << ": " << Meaning(shell.run.session.exitCode)
      << "\n"
      << std::flush;
  return shell.run.session.exitCode;
}

ExitCode RunConsole(ShellContext& shell, ProgramHandler& handler, const Automation& automation,
                    bool portDialog, ConsoleStatus& status, std::ostream& out) {
  // Capturing by reference works because the callback runs before RunConsoleSession returns.
  return RunConsoleSession(shell, status, out, [&](bool loaded) {
    const bool ran = StartFromCommandLine(shell, handler, automation, loaded);
    // The click is a fallback: it is left out when no program was loaded, when the command line
    // already started a run, or when an end was requested meanwhile.
    if (loaded && !ran && !shell.run.session.endRequested) {
      if (portDialog) ScanPorts(shell);
      handler.IprogramClick();
    }
  });
}

void ConsoleEndRequest(ShellContext& shell, ProgramHandler& handler, std::ostream& err) {
  // What the operator is told, by EndRequestEffect.
  static constexpr std::array<const char*, 3> kNotices = {
      nullptr,
      "\nisp: stopping the run\n",
      "\nisp: the run is writing or restarting the device and cannot be stopped now; "
      "the program ends after it\n",
  };
  // The effect's numeric value is the index, so the order and number of the notices must follow
  // EndRequestEffect. The null entry prints nothing.
  const char* notice = kNotices[static_cast<std::size_t>(RequestEnd(shell, handler))];
  if (notice != nullptr) err << notice << std::flush;
}

}  // namespace isp
