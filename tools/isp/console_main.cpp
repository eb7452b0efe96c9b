// The updater on the terminal (--console).
#include <iostream>
#include <optional>

#include "console/console_front_end.h"
#include "console/console_operator.h"
#include "console/console_station.h"
#include "console/console_status.h"
#include "end_signals.h"
#include "front_ends.h"
#include "shell/com_port_names.h"
#include "terminal.h"

namespace isp {

int RunConsoleUpdater(const UpdaterInputs& inputs) {
  // With --events the standard output carries the event lines alone: the
  // status lines, the questions and the exit code's line go to stderr.
  const bool eventsOnOutput = !inputs.commandLine.events.empty();
  std::ostream& out = eventsOnOutput ? std::cerr : std::cout;
  const TerminalFacts terminal =
      ReadTerminalFacts(eventsOnOutput ? TerminalOutput::kErrors : TerminalOutput::kStandard);
  UpdaterLine line(inputs);
  ConsoleStatus status(out, {terminal.outputIsTerminal, terminal.columns});
  const std::string port = inputs.commandLine.port.empty()
                               ? std::string()
                               : PortOfOption(inputs.commandLine.port, [&inputs](int number) {
                                   return ComPortName(number, inputs.settings);
                                 });
  const ConsoleAnswers answers{terminal.inputIsTerminal, inputs.commandLine.yes, port};
  ConsoleOperator op(std::cin, out, status, answers);
  Updater updater(inputs, line, op);
  // Without a terminal nobody can switch the device off and on at a prompt
  // or answer a question: the run keeps the unattended bounds.
  updater.session.nobodyAnswers = answers.NobodyAnswers();
  updater.op.SetNobodyAtInput(!terminal.inputIsTerminal);
  updater.shown.Add(status);
  // A station says on the terminal when it waits and what it counted.
  std::optional<ConsoleStation> stationFace;
  if (updater.station) {
    updater.station->Add(stationFace.emplace(out, status, terminal.outputIsTerminal));
  }
  const auto endRequest = updater.station ? ConsoleStationEndRequest : ConsoleEndRequest;

  // Heard in the loop that every wait of a run turns, so that Ctrl+C stops a
  // run at once, as Escape does in the window.
  const EndSignalWatch endSignals = WatchEndSignals(
      line, [&updater, endRequest] { endRequest(updater.shell, updater.handler, std::cerr); });
  // A question waiting on the terminal does not turn that loop: the signal
  // ends its read (or the next one, when it came just before), and the
  // request is taken there.
  EndQuestionsOnEndSignal();
  op.SetOnInterruptedRead([&updater, endRequest] {
    if (TakeEndSignal()) endRequest(updater.shell, updater.handler, std::cerr);
  });

  if (updater.station) {
    return Code(RunConsoleStation(updater.shell, *updater.station, status, out));
  }

  const bool portDialog = inputs.commandLine.port.empty() && terminal.inputIsTerminal;
  return Code(
      RunConsole(updater.shell, updater.handler, updater.automation, portDialog, status, out));
}

}  // namespace isp
