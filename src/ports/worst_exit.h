#pragma once

#include <vector>

namespace isp {

// Of several updaters' exit codes, the one a script must see: the worst, in
// the order of kOutcomesBestFirst (run/exit_code.h); a code outside it
// counts as worst of all. None at all: 0.
int WorstExitCode(const std::vector<int>& codes);

}  // namespace isp
