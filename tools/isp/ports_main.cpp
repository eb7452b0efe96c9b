// Several ports in one command: one updater per port, each a child process
// of this one that reports through its run events.
#include <iostream>

#include "end_signals.h"
#include "front_ends.h"
#include "ports/port_runs.h"
#include "ports/retry_command.h"
#include "ports/worst_exit.h"
#include "system_adapters.h"
#include "terminal.h"

namespace isp {

namespace {

#ifdef _WIN32
constexpr CommandShell kShell = CommandShell::kWindows;
#else
constexpr CommandShell kShell = CommandShell::kPosix;
#endif

bool AsksForEvents(const CommandLine& commandLine) {
  return commandLine.events == "json";
}

// A port's updater: this program with the command's own arguments, its
// one port and its events on its output.
std::vector<std::string> ChildArguments(const UpdaterInputs& inputs, const std::string& port) {
  const std::vector<std::string>& given = inputs.commandLine.arguments;
  std::vector<std::string> arguments = {inputs.executablePath, "--port", port};
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i] == "--port" || given[i] == "--events") {
      ++i;  // and its value
      continue;
    }
    arguments.push_back(given[i]);
  }
  arguments.push_back("--events");
  arguments.push_back("json");
  return arguments;
}

}  // namespace

int RunPortsUpdater(const UpdaterInputs& inputs) {
  const CommandLine& commandLine = inputs.commandLine;
  // With --events json the events of every port are this command's output,
  // and the board goes to the error stream, as one updater's status does.
  const bool relayEvents = AsksForEvents(commandLine);
  std::ostream& shown = relayEvents ? std::cerr : std::cout;
  const bool boardOnTerminal =
      ReadTerminalFacts(relayEvents ? TerminalOutput::kErrors : TerminalOutput::kStandard)
          .outputIsTerminal;

  std::vector<PortRuns::Port> ports;
  for (const std::string& port : commandLine.ports) {
    ports.push_back({port, ChildArguments(inputs, port)});
  }
  SystemChildProcesses children;
  PortBoard board(shown, boardOnTerminal);
  PortRuns runs(children, board, relayEvents ? &std::cout : nullptr, TakeEndSignal);
  const std::vector<PortStatus> ended = runs.Run(ports);

  std::vector<int> codes;
  std::vector<std::string> failed;
  for (const PortStatus& port : ended) {
    const int code = port.exitCode.value_or(4);
    codes.push_back(code);
    if (code != 5 && code != 6) failed.push_back(port.port);
  }
  const int worst = WorstExitCode(codes);
  shown << "Exit code " << worst << ": the worst of " << ended.size() << " ports\n";
  if (!failed.empty()) {
    std::vector<std::string> command = {inputs.executablePath};
    command.insert(command.end(), commandLine.arguments.begin(), commandLine.arguments.end());
    shown << "Retry the ports that did not end 5 or 6:\n  " << RetryCommand(command, failed, kShell)
          << "\n";
  }
  shown << std::flush;
  return worst;
}

}  // namespace isp
