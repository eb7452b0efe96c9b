#pragma once

namespace isp {

// What the console needs to know about the process's terminal.
struct TerminalFacts {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  int columns = 80;  // of the output's terminal
};
TerminalFacts ReadTerminalFacts();

}  // namespace isp
