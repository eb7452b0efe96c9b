#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace isp::pack {

// One invocation split into its command, its options and its other arguments.
// Flags (options without a value) are present with an empty value.
struct CommandLine {
  std::string command;
  std::map<std::string, std::string> options;
  std::vector<std::string> arguments;

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  std::optional<std::string> Value(const std::string& option) const;
};

// Splits the arguments (without the program name); the command comes first.
// UsageError on an unknown command, an option the command does not take, a
// missing value, an option given twice, or the wrong number of other
// arguments. "--help" or "-h" anywhere gives the command "help".
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// A whole number in decimal or with a 0x prefix within [low, high]; UsageError
// naming the option otherwise.
unsigned long long NumberOption(const CommandLine& line, const std::string& option,
                                unsigned long long low, unsigned long long high);

}  // namespace isp::pack
