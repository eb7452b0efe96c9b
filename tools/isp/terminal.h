#pragma once

namespace isp {

// What the console needs to know about the process's terminal.
struct TerminalFacts {
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  int columns = 80;  // of the output's terminal
};
TerminalFacts ReadTerminalFacts();

// Ctrl+C no longer ends the process: it is remembered until taken, and a
// question waiting for its answer gives up waiting.
void CatchInterrupt();
// True once for every Ctrl+C since the last call.
bool TakeInterrupt();

}  // namespace isp
