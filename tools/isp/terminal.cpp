#include "terminal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace isp {

#ifdef _WIN32

namespace {

// A console, not a file, a pipe or the NUL device (which _isatty counts as a
// terminal).
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The console draws the status line's colours and redraws from escape
// sequences once asked to; a console too old for them gets plain lines.
bool ConsoleTakesEscapes(HANDLE output) {
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace

TerminalFacts ReadTerminalFacts(TerminalOutput which) {
  TerminalFacts facts;
  facts.inputIsTerminal = IsConsole(GetStdHandle(STD_INPUT_HANDLE));
  const HANDLE output =
      GetStdHandle(which == TerminalOutput::kErrors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  facts.outputIsTerminal = IsConsole(output) && ConsoleTakesEscapes(output);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (facts.outputIsTerminal && GetConsoleScreenBufferInfo(output, &info)) {
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns > 0) facts.columns = columns;
  }
  return facts;
}

#else

TerminalFacts ReadTerminalFacts(TerminalOutput which) {
  TerminalFacts facts;
  const int output = which == TerminalOutput::kErrors ? STDERR_FILENO : STDOUT_FILENO;
  facts.inputIsTerminal = isatty(STDIN_FILENO) != 0;
  facts.outputIsTerminal = isatty(output) != 0;
  winsize size{};
  if (facts.outputIsTerminal && ioctl(output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    facts.columns = size.ws_col;
  }
  return facts;
}

#endif

}  // namespace isp
