#pragma once

#include <functional>
#include <memory>

namespace isp {

class UpdaterLine;

// The requests by which a terminal, a user or a script asks the program to
// end no longer end the process: each is remembered until taken, and a
// question waiting for its answer gives up waiting. On Linux these are the
// signals SIGINT, SIGTERM and SIGHUP, and SIGPIPE is ignored, so that a
// closed output pipe makes writes fail instead of ending the process. On
// Windows they are the console's Ctrl+C, Ctrl+Break, the console closed, the
// user logging off and the system shutting down.
void CatchEndSignals();
// Once the program is asked to end, a question on the console reads the end
// of its input at once, whether its read had begun or not: from then on
// nobody is asked. Called by the console before its first question.
void EndQuestionsOnEndSignal();
// True once for every such request since the last call.
bool TakeEndSignal();
// Calls `onSignal` in the loop that the updater's waits turn (the
// application's event loop, or the host's waits) for every such request
// taken, for as long as the result lives. The request wakes that loop, so an
// idle window and a wait that sleeps hear it at once.
using EndSignalWatch = std::shared_ptr<void>;
EndSignalWatch WatchEndSignals(UpdaterLine& line, std::function<void()> onSignal);

}  // namespace isp
