// The updater's command line: the fuzzer's bytes split at NUL into the
// arguments after the program name, parsed, then read as the production words would be.
#include <string>
#include <vector>

#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  if (size > 0) arguments.emplace_back();
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  const isp::CommandLine commandLine = isp::ParseCommandLine(arguments);
  const auto comPortName = [](int number) {
    if (number < 1 || number > 256) __builtin_trap();
    return "COM" + std::to_string(number);
  };
  const isp::Automation automation = isp::ReadAutomation(commandLine, comPortName);
  if (automation.autoQuit && !automation.autoMode) __builtin_trap();
  (void)isp::PortOfOption(commandLine.port, comPortName);
  return 0;
}
