#include "common/command_words.h"

#include <string_view>

namespace isp {

namespace {

// Characters a word holds without quotes in either shell.
bool Plain(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_./:=+,@").find(c) != std::string_view::npos;
    if (!safe) return false;
  }
  return true;
}

}  // namespace

std::string QuoteCommandWord(const std::string& word, CommandShell shell) {
  if (Plain(word)) return word;
  std::string quoted;
  if (shell == CommandShell::kPosix) {
    // Inside single quotes nothing is special but the quote itself.
    quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // The rules by which a Windows program splits its command line: a quote
  // is escaped with a backslash, and backslashes before a quote doubled.
  quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace isp
