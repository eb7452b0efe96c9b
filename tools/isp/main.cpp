#include <QApplication>
#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "executable_path.h"
#include "front_ends.h"
#include "gui/start_failure_box.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
  const isp::CommandLine commandLine =
      isp::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

  if (isp::WantsWindow(commandLine)) {
    if (isp::DisplayAvailable()) {
      QApplication app(argc, argv);
      isp::QtStartFailureBox failureBox;
      return isp::StartUpdater(isp::ExecutablePath(), commandLine, isp::RunWindowUpdater,
                               &failureBox);
    }
    if (commandLine.error.empty()) {
      std::cerr << "isp: no display to show the window on; working on the console\n";
    }
  }
  QCoreApplication app(argc, argv);
  return isp::StartUpdater(isp::ExecutablePath(), commandLine, isp::RunConsoleUpdater);
}
