#include "end_signals.h"

#include <csignal>
#include <initializer_list>
#include <utility>

#ifdef _WIN32
#include <QTimer>
#else
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#endif

namespace isp {

namespace {

volatile std::sig_atomic_t endSignalled = 0;

#ifndef _WIN32
// A pipe that the handler writes a byte into, so that a loop sleeping on its
// read end wakes: -1 until CatchEndSignals made it.
int wakeRead = -1;
int wakeWrite = -1;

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
#endif

extern "C" void OnEndSignal(int signal) {
  endSignalled = 1;
#ifdef _WIN32
  std::signal(signal, OnEndSignal);  // the handler is reset on every signal there
#else
  static_cast<void>(signal);
  if (wakeWrite >= 0) {
    const int saved = errno;
    const char wake = 1;
    // A full pipe already wakes the loop; the byte may be dropped then.
    static_cast<void>(::write(wakeWrite, &wake, 1));
    errno = saved;
  }
#endif
}

#ifdef _WIN32
// Without a descriptor to wake on, the loop looks for a signal now and then.
constexpr int kSignalPollMs = 100;
#endif

}  // namespace

void CatchEndSignals() {
#ifdef _WIN32
  std::signal(SIGINT, OnEndSignal);
#else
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
#endif
}

bool TakeEndSignal() {
#ifndef _WIN32
  // Emptied before the flag is read: a signal in between leaves a byte that
  // wakes the loop once more, never a flag that nothing wakes for.
  EmptyWakePipe();
#endif
  if (endSignalled == 0) return false;
  endSignalled = 0;
  return true;
}

std::unique_ptr<QObject> WatchEndSignals(std::function<void()> onSignal) {
  const auto take = [onSignal = std::move(onSignal)] {
    if (TakeEndSignal()) onSignal();
  };
#ifdef _WIN32
  auto poll = std::make_unique<QTimer>();
  QObject::connect(poll.get(), &QTimer::timeout, take);
  poll->start(kSignalPollMs);
  return poll;
#else
  if (wakeRead < 0) return std::make_unique<QObject>();
  auto notifier = std::make_unique<QSocketNotifier>(wakeRead, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, take);
  return notifier;
#endif
}

}  // namespace isp
