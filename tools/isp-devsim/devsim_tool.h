#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace isp::devsim::tool {

// Exit codes of isp-devsim.
inline constexpr int kExitServed = 0;   // stopped by SIGINT or SIGTERM
inline constexpr int kExitFailure = 1;  // the port or the dump could not be made
inline constexpr int kExitUsage = 2;    // the command line cannot be served

// Parses the command line, builds the device, opens the pseudo-terminal and
// its link, prints the link's path on `out` and serves until SIGINT or
// SIGTERM; then removes the link and writes the dump.
int RunDevsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace isp::devsim::tool
