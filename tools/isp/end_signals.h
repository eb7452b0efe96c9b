#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace isp {

// The signals by which a terminal, a user or a script asks the program to
// end (SIGINT, SIGTERM, SIGHUP; Ctrl+C on Windows) no longer end the process:
// each is remembered until taken, and a question waiting for its answer gives
// up waiting. SIGPIPE is ignored, so that a closed output pipe makes writes
// fail instead of ending the process.
void CatchEndSignals();
// True once for every such signal since the last call.
bool TakeEndSignal();
// Calls `onSignal` in the application's event loop for every such signal
// taken, for as long as the result lives. The signal wakes the loop, so an
// idle window and a wait that sleeps hear it at once.
std::unique_ptr<QObject> WatchEndSignals(std::function<void()> onSignal);

}  // namespace isp
