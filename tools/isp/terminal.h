#pragma once

namespace isp {

// The output the console's status lines go to.
enum class TerminalOutput { kStandard, kErrors };

// What the console needs to know about the process's terminal.
struct TerminalFacts {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  int columns = 80;  // of the output's terminal
};
TerminalFacts ReadTerminalFacts(TerminalOutput output = TerminalOutput::kStandard);

}  // namespace isp
