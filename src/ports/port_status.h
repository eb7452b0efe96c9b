#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace isp {

// What the updater of one port has shown so far, read from its run events
// (one JSON object a line): the step under way with its word and progress,
// and, once its runs are over, the exit code it ended with.
struct PortStatus {
  std::string port;
  bool stepBegun = false;
  std::string stepText;
  std::string word;   // the current step's outcome word, empty while it runs
  int percent = -1;   // the current step's progress, -1 when it shows none
  int runsEnded = 0;  // runs of this port that ended (a station runs several)
  std::optional<int> lastRunExit;
  std::optional<int> exitCode;  // the port's updater ended with this
  std::string meaning;          // of the last run's exit code, as its event says it

  // The line shown for the port: its name, the step and its word or
  // progress, or how it ended.
  std::string Line() const;
};

// Takes one line of a port's events into its status. True when what the
// status shows changed (a run's end is kept, but not shown: the port's line
// shows how its updater ended). A line that is no event object, or an event this
// version does not know, changes nothing: a newer updater may say more.
bool TakeEventLine(PortStatus& status, std::string_view line);

}  // namespace isp
