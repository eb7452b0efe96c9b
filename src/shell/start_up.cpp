#include "shell/start_up.h"

namespace isp {

bool LoadPackage(ShellContext& shell) {
  ReadFiles(shell.loader, shell.program, shell.programs);
  shell.session.chosenProg = 0;
  shell.program.progIndex = 1;
  shell.loader.OpenFile(shell.program, "", 0);
  return !shell.program.progFile.empty();
}

void ScanPorts(ShellContext& shell) {
  shell.ports.KWinit();
  shell.ports.CheckAvail(shell.window.noScanTicked);
}

bool StartFromCommandLine(ShellContext& shell, ProgramHandler& handler,
                          const Automation& automation, bool programLoaded) {
  Session& session = shell.session;
  session.restartArgument = automation.restartArgument;
  if (!programLoaded) {
    shell.window.AllDisable(true);
    session.exitCode = ExitCode::kNoProgram;
    if (automation.endWithoutProgram) session.endRequested = true;
    return false;
  }

  shell.window.AllEnable();
  if (automation.runAtOnce) {
    if (automation.autoMode) {
      shell.window.DisableWindow();
      session.autoMode = true;
      session.autoDefault = automation.autoDefault;
      session.autoQuit = automation.autoQuit;
    }
    shell.link.line().SetChosenPort(ShortStr(automation.port));
    handler.IprogramClick();
  }
  // The command line's port serves its own run only.
  shell.ports.ChooseNone();
  return automation.runAtOnce;
}

}  // namespace isp
