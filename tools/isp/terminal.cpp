#include "terminal.h"

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace isp {

TerminalFacts ReadTerminalFacts() {
  TerminalFacts facts;
#ifdef _WIN32
  facts.inputIsTerminal = _isatty(0) != 0;
  facts.outputIsTerminal = _isatty(1) != 0;
#else
  facts.inputIsTerminal = isatty(STDIN_FILENO) != 0;
  facts.outputIsTerminal = isatty(STDOUT_FILENO) != 0;
  winsize size{};
  if (facts.outputIsTerminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    facts.columns = size.ws_col;
  }
#endif
  return facts;
}

}  // namespace isp
