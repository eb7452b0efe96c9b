#include "terminal.h"

#include <csignal>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace isp {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
#ifdef _WIN32
  std::signal(SIGINT, OnInterrupt);  // the handler is reset on every signal there
#endif
}

}  // namespace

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

void CatchInterrupt() {
#ifdef _WIN32
  std::signal(SIGINT, OnInterrupt);
#else
  // Without SA_RESTART, so that a read waiting for an answer returns.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
#endif
}

bool TakeInterrupt() {
  if (interrupted == 0) return false;
  interrupted = 0;
  return true;
}

}  // namespace isp
