#pragma once

#include <vector>

namespace isp {

// Of several updaters' exit codes, the one a script must see: the worst.
// From good to bad: 6 written, 5 the same, 0 no run, 3 nothing written, 2 the
// port did not open, 1 no usable program, 4 a device left not completed
// (its program differs and may be half written: the one a line must not
// miss), 64 a command line that cannot be used; a code outside the table
// counts as worst of all. None at all: 0.
int WorstExitCode(const std::vector<int>& codes);

}  // namespace isp
