#pragma once

#include <string>

namespace isp {

// How a command line is quoted for the shell it is pasted into, or for the
// Windows program that splits its own command line.
enum class CommandShell { kPosix, kWindows };

// `word` as one word of a command line of that shell: as it is when it holds
// nothing the shell would split or expand, quoted otherwise.
std::string QuoteCommandWord(const std::string& word, CommandShell shell);

}  // namespace isp
