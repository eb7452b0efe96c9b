#include "end_signals.h"

#include <csignal>
#include <initializer_list>

namespace isp {

namespace {

volatile std::sig_atomic_t endSignalled = 0;

extern "C" void OnEndSignal(int signal) {
  endSignalled = 1;
#ifdef _WIN32
  std::signal(signal, OnEndSignal);  // the handler is reset on every signal there
#else
  static_cast<void>(signal);
#endif
}

}  // namespace

void CatchEndSignals() {
#ifdef _WIN32
  std::signal(SIGINT, OnEndSignal);
#else
  // Without SA_RESTART, so that a read waiting for an answer returns.
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool TakeEndSignal() {
  if (endSignalled == 0) return false;
  endSignalled = 0;
  return true;
}

}  // namespace isp
