#pragma once

#include <string>
#include <vector>

#include "common/command_words.h"

namespace isp {

// The command line that runs `arguments` (the program first) again on
// `ports` alone: every "--port NAME" of the original is dropped and one is
// added for each port to retry, in their order. Words the shell would split
// or expand are quoted.
std::string RetryCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& ports, CommandShell shell);

}  // namespace isp
