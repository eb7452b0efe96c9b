/*
 * Starts one child per port, then works in turns: an end request is passed on, news is waited for,
 * and Take turns that news into statuses and board updates. Output may be cut anywhere, so Take
 * joins it per child and acts on full lines. The statuses and unfinished lines are kept under the
 * same index as the ports, which is also the child's number.
 */
#include "ports/port_runs.h"

namespace isp {

namespace {

constexpr int kUnknownEnd = 4;

}  // namespace

std::vector<PortStatus> PortRuns::Run(const std::vector<Port>& ports) {
  statuses_.assign(ports.size(), {});
  partial_.assign(ports.size(), {});
  for (std::size_t i = 0; i < ports.size(); ++i) {
    statuses_[i].port = ports[i].name;
    if (!children_.Start(i, ports[i].arguments)) {
      statuses_[i].exitCode = kUnknownEnd;
      statuses_[i].meaning = "its updater could not be started";
    }
  }
  // An index past the end names no port: a terminal draws the whole board, a log prints nothing.
  board_.Show(statuses_, statuses_.size(), false);
  while (children_.AnyRunning()) {
    if (endRequested_()) children_.AskAllToEnd();
    for (const ChildNews& news : children_.Wait(kTurnMs)) Take(news);
  }
  return statuses_;
}

void PortRuns::Take(const ChildNews& news) {
  if (news.child >= statuses_.size()) return;
  PortStatus& status = statuses_[news.child];
  std::string& pending = partial_[news.child];
  pending += news.output;
  std::size_t start = 0;
  for (std::size_t end = pending.find('\n'); end != std::string::npos;
       end = pending.find('\n', start)) {
    const std::string line = pending.substr(start, end - start);
    start = end + 1;
    if (events_ != nullptr) *events_ << line << "\n" << std::flush;
    // Copied before the event is taken, since comparing afterwards tells a bare progress change
    // from one that a log must print.
    const int percentBefore = status.percent;
    const std::string stepBefore = status.stepText, wordBefore = status.word;
    const int endedBefore = status.runsEnded;
    if (TakeEventLine(status, line)) {
      const bool progressOnly = status.stepText == stepBefore && status.word == wordBefore &&
                                status.runsEnded == endedBefore && status.percent != percentBefore;
      board_.Show(statuses_, news.child, progressOnly);
    }
  }
  // Keeps what follows the last newline for the next news: "ab\ncd" leaves "cd".
  pending.erase(0, start);
  if (news.ended) {
    status.exitCode = news.exitCode.value_or(kUnknownEnd);
    if (!news.exitCode) status.meaning = "its updater ended without an exit code";
    board_.Show(statuses_, news.child, false);
  }
}

}  // namespace isp
