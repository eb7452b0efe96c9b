/*
 * Holds the start-up steps that work on the shared shell context: loading the package, scanning
 * the ports and acting on the command line. LoadPackage's result is what StartFromCommandLine
 * takes as `programLoaded`, so loading comes first.
 */
#include "shell/start_up.h"

namespace isp {

bool LoadPackage(ShellContext& shell) {
  ReadFiles(shell.run.loader, shell.run.program, shell.run.programs);
  shell.run.session.chosenProg = 0;
  // Program 1 is opened after the full read, and the result tells whether that opening left a
  // program file.
  shell.run.program.progIndex = 1;
  shell.run.loader.OpenFile(shell.run.program, "", 0);
  return !shell.run.program.progFile.empty();
}

void ScanPorts(ShellContext& shell) {
  shell.run.ports.KWinit();
  shell.run.ports.CheckAvail(shell.window.noScanTicked);
}

bool StartFromCommandLine(ShellContext& shell, ProgramHandler& handler,
                          const Automation& automation, bool programLoaded) {
  Session& session = shell.run.session;
  session.restartArgument = automation.restartArgument;
  if (!programLoaded) {
    shell.window.AllDisable(true);
    session.exitCode = ExitCode::kNoProgram;
    if (automation.endWithoutProgram) session.endRequested = true;
    return false;
  }

  shell.window.AllEnable();
  ForgetPort(shell);
  if (automation.runAtOnce) {
    if (automation.autoMode) {
      shell.window.DisableWindow();
      // Set before the click, which reads autoMode and autoQuit at its end to decide whether to
      // end the program, and then clears autoMode.
      session.autoMode = true;
      session.autoDefault = automation.autoDefault;
      session.autoQuit = automation.autoQuit;
    }
    // Comes after ForgetPort, which leaves no port chosen, and before the click, whose run is to
    // use it.
    shell.run.link.line().SetChosenPort(ShortStr(automation.port));
    handler.IprogramClick();
  }
  // The command line's port serves its own run only.
  shell.run.ports.ChooseNone();
  return automation.runAtOnce;
}

}  // namespace isp
