// The updater on the terminal (--console).
#include <iostream>

#include "console/console_front_end.h"
#include "console/console_operator.h"
#include "console/console_status.h"
#include "front_ends.h"
#include "terminal.h"

namespace isp {

int RunConsoleUpdater(const UpdaterInputs& inputs) {
  const TerminalFacts terminal = ReadTerminalFacts();
  UpdaterLine line(inputs);
  ConsoleStatus status(std::cout, {terminal.outputIsTerminal, terminal.columns});
  ConsoleOperator op(std::cin, std::cout, status,
                     {terminal.inputIsTerminal, inputs.commandLine.yes, inputs.commandLine.port});
  Updater updater(inputs, line, op);
  updater.events.Add(status);

  line.host.afterMessages = [&updater] {
    if (TakeInterrupt()) ConsoleInterrupt(updater.shell, updater.handler, std::cerr);
  };
  CatchInterrupt();

  const bool portDialog = inputs.commandLine.port.empty() && terminal.inputIsTerminal;
  const int exitCode =
      RunConsole(updater.shell, updater.handler, updater.automation, portDialog, status, std::cout);
  line.host.afterMessages = nullptr;  // the line outlives the updater
  return exitCode;
}

}  // namespace isp
