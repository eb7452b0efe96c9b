#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ports/port_board.h"
#include "ports/port_status.h"
#include "seams/child_processes.h"

namespace isp {

// One updater per port, each a child process of its own that reports
// through its run events: nothing is shared between them but the package
// they read, so a port whose device fails, hangs to its bound or whose
// adapter is pulled never stops or slows another. The parent only reads
// their events, draws them and passes an end request on.
class PortRuns {
 public:
  struct Port {
    std::string name;
    std::vector<std::string> arguments;  // the child's command line, program first
  };

  // `events`, when given, receives every event line of every child whole
  // (each already names its port). `endRequested` is asked between waits
  // and is true once for every request to end (Ctrl+C).
  PortRuns(ChildProcesses& children, PortBoard& board, std::ostream* events,
           std::function<bool()> endRequested)
      : children_(children),
        board_(board),
        events_(events),
        endRequested_(std::move(endRequested)) {}

  // Runs them all until every one has ended; the ports' statuses, each with
  // its exit code. A child that could not start, or ended without an exit
  // code (killed), counts as 4: nothing says its device was left whole.
  std::vector<PortStatus> Run(const std::vector<Port>& ports);

  // How long one wait for the children lasts: the turn at which an end
  // request is seen.
  static constexpr std::uint32_t kTurnMs = 100;

 private:
  void Take(const ChildNews& news);

  ChildProcesses& children_;
  PortBoard& board_;
  std::ostream* events_;
  std::function<bool()> endRequested_;
  std::vector<PortStatus> statuses_;
  std::vector<std::string> partial_;  // each child's output after its last full line
};

}  // namespace isp
