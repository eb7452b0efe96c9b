#include "console/console_front_end.h"

#include <array>

#include "shell/start_up.h"

namespace isp {

namespace {

// The version label's line break as the terminal writes it.
std::string LabelLines(const std::string& label) {
  std::string lines;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label.compare(i, 2, "\r\n") == 0) continue;  // the LF that follows ends the line
    lines += label[i];
  }
  return lines;
}

}  // namespace

const char* ExitCodeMeaning(int exitCode) {
  static constexpr std::array<const char*, 7> kMeanings = {
      "no run set an outcome",
      "no usable program",
      "the port did not open",
      "nothing was written: the device was not reached, or the run ended before comparing",
      "the update was not completed",
      "the device already holds this program",
      "the program was written and verified",
  };
  return exitCode >= 0 && exitCode < static_cast<int>(kMeanings.size()) ? kMeanings[exitCode]
                                                                        : "unknown";
}

int RunConsole(ShellContext& shell, ProgramHandler& handler, const Automation& automation,
               bool portDialog, ConsoleStatus& status, std::ostream& out) {
  const bool loaded = LoadPackage(shell);
  out << LabelLines(shell.program.lverText) << "\n" << std::flush;
  const bool ran = StartFromCommandLine(shell, handler, automation, loaded);
  if (loaded && !ran && !shell.session.endRequested) {
    if (portDialog) ScanPorts(shell);
    handler.IprogramClick();
  }
  status.BreakLine();
  out << "Exit code " << shell.session.exitCode << ": " << ExitCodeMeaning(shell.session.exitCode)
      << "\n"
      << std::flush;
  return shell.session.exitCode;
}

void ConsoleInterrupt(ShellContext& shell, ProgramHandler& handler, std::ostream& err) {
  shell.session.endRequested = true;
  if (!shell.window.RunInProgress()) return;
  if (shell.window.Controls().stop) {
    err << "\nisp: stopping the run\n" << std::flush;
    handler.FormKeyPress(ProgramHandler::kEscape);
    return;
  }
  err << "\nisp: this run cannot be stopped now (an automatic run, or writing); "
         "it ends by itself\n"
      << std::flush;
}

}  // namespace isp
