/*
 * Builds the command line by stripping the old port options, then joining the program, the new
 * ports and the remaining words, each quoted for the shell.
 */
#include "ports/retry_command.h"

namespace isp {

std::string RetryCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& ports, CommandShell shell) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0 && arguments[i] == "--port") {
      // A "--port" at the very end has no value to skip; the loop then simply ends.
      ++i;  // and its value
      continue;
    }
    words.push_back(arguments[i]);
  }
  // The ports go right after the program, before the production words.
  std::vector<std::string> retry;
  if (!words.empty()) retry.push_back(words.front());
  for (const std::string& port : ports) {
    retry.push_back("--port");
    retry.push_back(port);
  }
  // The program is already placed, so copying starts after it.
  retry.insert(retry.end(), words.begin() + (words.empty() ? 0 : 1), words.end());
  std::string line;
  for (const std::string& word : retry) {
    if (!line.empty()) line += ' ';
    line += QuoteCommandWord(word, shell);
  }
  return line;
}

}  // namespace isp
