#include "end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <utility>

namespace isp {

namespace {

volatile std::sig_atomic_t endSignalled = 0;

// A pipe that the handler writes a byte into, so that a loop sleeping on its
// read end wakes: -1 until CatchEndSignals made it.
int wakeRead = -1;
int wakeWrite = -1;
// An open /dev/null that the handler puts in place of standard input: a
// signal that came just before a question's read began would not interrupt
// it, and the read would wait for a line that nobody types. -1 until
// EndQuestionsOnEndSignal opened it.
int emptyInput = -1;

void OpenWakePipe() {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

void EmptyWakePipe() {
  if (wakeRead < 0) return;
  char drained[64];
  while (::read(wakeRead, drained, sizeof drained) > 0) {
  }
}

extern "C" void OnEndSignal(int) {
  endSignalled = 1;
  const int saved = errno;
  if (emptyInput >= 0) static_cast<void>(::dup2(emptyInput, STDIN_FILENO));
  if (wakeWrite >= 0) {
    const char wake = 1;
    // A full pipe already wakes the loop; the byte may be dropped then.
    static_cast<void>(::write(wakeWrite, &wake, 1));
  }
  errno = saved;
}

}  // namespace

void CatchEndSignals() {
  if (wakeRead < 0) OpenWakePipe();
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
}

void EndQuestionsOnEndSignal() {
  if (emptyInput < 0) emptyInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool TakeEndSignal() {
  // Emptied before the flag is read: a signal in between leaves a byte that
  // wakes the loop once more, never a flag that nothing wakes for.
  EmptyWakePipe();
  if (endSignalled == 0) return false;
  endSignalled = 0;
  return true;
}

EndSignalWatch WatchEndSignals(UpdaterLine&, std::function<void()> onSignal) {
  // The application's event loop is the one the waits turn: it hears the pipe.
  const auto take = [onSignal = std::move(onSignal)] {
    if (TakeEndSignal()) onSignal();
  };
  if (wakeRead < 0) return nullptr;
  auto notifier = std::make_shared<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, take);
  return notifier;
}

}  // namespace isp
