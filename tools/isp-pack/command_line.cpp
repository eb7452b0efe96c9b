#include "command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pack_error.h"

namespace isp::pack {

namespace {

struct OptionRule {
  std::string_view name;
  bool takesValue;
  std::string_view commands;  // blank-separated commands that accept it
};

// clang-format off
constexpr std::array kOptions = {
  OptionRule{"--settings",   true,  "image build record list verify"},
  OptionRule{"-o",           true,  "image build record"},
  OptionRule{"--class",      true,  "image"},
  OptionRule{"--type",       true,  "image"},
  OptionRule{"--version",    true,  "image"},
  OptionRule{"--date",       true,  "image"},
  OptionRule{"--text",       true,  "image"},
  OptionRule{"--lang",       true,  "image"},
  OptionRule{"--kind",       true,  "image"},
  OptionRule{"--headerless", false, "image"},
  OptionRule{"--id-version", true,  "image"},
  OptionRule{"--clock",      true,  "image"},
  OptionRule{"--prototype",  false, "image"},
  OptionRule{"--data",       true,  "image"},
  OptionRule{"--seed",       true,  "image"},
  OptionRule{"--options",    true,  "image"},
  OptionRule{"--tool",       true,  "build"},
};
// clang-format on

struct CommandRule {
  std::string_view name;
  std::size_t minArguments;
  std::size_t maxArguments;
  std::string_view argumentName;
};

constexpr std::size_t kMany = static_cast<std::size_t>(-1);
constexpr std::array kCommands = {
    CommandRule{"image", 0, 0, ""},       CommandRule{"build", 1, kMany, "IMAGE"},
    CommandRule{"record", 1, 1, "IMAGE"}, CommandRule{"list", 1, 1, "FILE"},
    CommandRule{"verify", 1, 1, "FILE"},
};

bool ListsWord(std::string_view list, std::string_view word) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(' ', start), list.size());
    if (list.substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

const OptionRule* FindOption(std::string_view name) {
  const auto it = std::find_if(kOptions.begin(), kOptions.end(),
                               [&](const OptionRule& o) { return o.name == name; });
  return it == kOptions.end() ? nullptr : &*it;
}

const CommandRule* FindCommand(std::string_view name) {
  const auto it = std::find_if(kCommands.begin(), kCommands.end(),
                               [&](const CommandRule& c) { return c.name == name; });
  return it == kCommands.end() ? nullptr : &*it;
}

bool LooksLikeOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

std::optional<std::string> CommandLine::Value(const std::string& option) const {
  const auto it = options.find(option);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (std::find(args.begin(), args.end(), "--help") != args.end() ||
      std::find(args.begin(), args.end(), "-h") != args.end()) {
    line.command = "help";
    return line;
  }
  if (args.empty()) throw UsageError("no command given (try --help)");
  const CommandRule* command = FindCommand(args[0]);
  if (command == nullptr) throw UsageError("unknown command \"" + args[0] + "\" (try --help)");
  line.command = args[0];

  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!LooksLikeOption(arg)) {
      line.arguments.push_back(arg);
      continue;
    }
    const OptionRule* option = FindOption(arg);
    if (option == nullptr || !ListsWord(option->commands, line.command)) {
      throw UsageError("command " + line.command + " takes no option " + arg);
    }
    if (line.Has(arg)) throw UsageError("option " + arg + " given twice");
    std::string value;
    if (option->takesValue) {
      if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
      value = args[++i];
    }
    line.options[arg] = value;
  }

  const std::size_t count = line.arguments.size();
  if (count < command->minArguments) {
    throw UsageError("command " + line.command + " needs " + std::string(command->argumentName));
  }
  if (count > command->maxArguments) {
    throw UsageError("unexpected argument \"" + line.arguments[command->maxArguments] + "\"");
  }
  return line;
}

unsigned long long NumberOption(const CommandLine& line, const std::string& option,
                                unsigned long long low, unsigned long long high) {
  const std::string text = line.Value(option).value_or("");
  const std::string range = " (" + std::to_string(low) + ".." + std::to_string(high) + ")";
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? std::string_view(text).substr(2) : std::string_view(text);
  const auto isDigit = [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  if (digits.empty() || digits.size() > 16 || !std::all_of(digits.begin(), digits.end(), isDigit)) {
    throw UsageError("option " + option + " needs a number" + range + ", not \"" + text + "\"");
  }
  const unsigned long long value = std::stoull(std::string(digits), nullptr, hex ? 16 : 10);
  if (value < low || value > high) {
    throw UsageError("option " + option + " is out of range" + range + ": " + text);
  }
  return value;
}

}  // namespace isp::pack
