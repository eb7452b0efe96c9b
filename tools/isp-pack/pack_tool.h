#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace isp::pack {

// Exit codes of the packaging tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // bad input, damaged package, unwritable output
inline constexpr int kExitUsage = 2;   // bad command line

// Runs one invocation (arguments without the program name). Results go to
// `out`; every error is one line "isp-pack: ..." on `err`.
int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of --help.
extern const char* const kPackToolHelp;

}  // namespace isp::pack
