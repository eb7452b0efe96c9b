/*
 * Parses the command line of a tool with several commands, each with its own options and
 * arguments. Two tables describe the options and the commands, and from them each command is
 * declared as a CLI11 subcommand that knows only its own options. After the parse, the results of
 * the one command used are copied into a CommandLine holding its name, options and arguments.
 * Errors are sorted so that a missing or unknown command is reported ahead of what the parser
 * says. NumberOption later converts an option's text and checks its range.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string_view>

#include "common/settings_schema.h"
#include "pack_error.h"

namespace isp::pack {

namespace {

// One row serves all commands that share the option, which is declared anew for each command
// listed.
struct OptionRule {
  std::string_view name;
  std::string_view valueName;  // empty: a flag
  std::string_view commands;   // blank-separated commands that accept it
};

// clang-format off
constexpr std::array kOptions = {
  OptionRule{"--settings",   "FILE",       "image build record list verify"},
  OptionRule{"-o",           "OUT",        "image build record"},
  OptionRule{"--class",      "C",          "image"},
  OptionRule{"--type",       "N",          "image"},
  OptionRule{"--version",    "d.dd",       "image"},
  OptionRule{"--date",       "yyyy-mm-dd", "image"},
  OptionRule{"--text",       "T",          "image"},
  OptionRule{"--lang",       "L",          "image"},
  OptionRule{"--kind",       "N",          "image"},
  OptionRule{"--headerless", "",           "image"},
  OptionRule{"--id-version", "d.dd",       "image"},
  OptionRule{"--clock",      "12|24",      "image"},
  OptionRule{"--prototype",  "",           "image"},
  OptionRule{"--data",       "FILE",       "image"},
  OptionRule{"--seed",       "N",          "image"},
  OptionRule{"--options",    "HEX14",      "image"},
  OptionRule{"--tool",       "ISP",        "build"},
  OptionRule{"--replace",    "",           "build"},
};
// clang-format on

struct CommandRule {
  std::string_view name;
  int minArguments;  // 1 wherever arguments are taken
  int maxArguments;  // 0, 1, or -1 for any number
  std::string_view argumentName;
};

// The names must match the words in the commands column of kOptions exactly, or a command loses
// its options.
constexpr std::array kCommands = {
    CommandRule{"image", 0, 0, ""},       CommandRule{"build", 1, -1, "IMAGE"},
    CommandRule{"record", 1, 1, "IMAGE"}, CommandRule{"list", 1, 1, "FILE"},
    CommandRule{"verify", 1, 1, "FILE"},
};

// Compares whole words, so part of a name does not match. In "image build record" the search for
// "build" tries 0..5, finds "image", moves to 6 and matches 6..11.
bool ListsWord(std::string_view list, std::string_view word) {
  std::size_t start = 0;
  while (start <= list.size()) {
    // For the last word find returns npos, and the clamp to the list's size ends the loop. Without
    // it, end + 1 would wrap to 0 and the search would start over for ever.
    const std::size_t end = std::min(list.find(' ', start), list.size());
    if (list.substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

// One command as the parser knows it, and where its results land.
struct CommandParser {
  const CommandRule* rule = nullptr;
  CLI::App* app = nullptr;
  // Pairs each option's row with the parser's object, so that the results can be read back under
  // the row's name.
  std::vector<std::pair<const OptionRule*, CLI::Option*>> options;
  std::vector<std::string> arguments;  // a command of many arguments
  std::string argument;                // a command of one
};

// The parser keeps references to the argument fields of `command` and writes to them during the
// parse, so that object must stay in place until the parse is over.
void DeclareCommand(CLI::App& parent, const CommandRule& rule, CommandParser& command) {
  command.rule = &rule;
  command.app = parent.add_subcommand(std::string(rule.name));
  // A path from the root ("/work/x.img") is an argument, also on Windows.
  command.app->allow_windows_style_options(false);
  for (const OptionRule& option : kOptions) {
    // An option of another command is not declared here, so it ends among the extras and is
    // refused by name.
    if (!ListsWord(option.commands, rule.name)) continue;
    const std::string name(option.name);
    CLI::Option* declared =
        option.valueName.empty()
            ? command.app->add_flag(name)
            : command.app->add_option(name)->type_name(std::string(option.valueName));
    // Every occurrence is kept, so that a second one is reported, not taken.
    declared->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command.options.emplace_back(&option, declared);
  }
  // An unknown option, or a word beyond the arguments the command takes,
  // stays over and is reported in the command's own terms.
  command.app->allow_extras();
  const std::string argumentName(rule.argumentName);
  // A command with a maximum of 0 declares no argument at all, so a stray word after it becomes an
  // extra.
  if (rule.maxArguments == 1) {
    command.app->add_option(argumentName, command.argument)->required(rule.minArguments > 0);
  } else if (rule.maxArguments < 0) {
    command.app->add_option(argumentName, command.arguments)->required(rule.minArguments > 0);
  }
}

bool IsCommand(const std::string& word) {
  return std::any_of(kCommands.begin(), kCommands.end(),
                     [&](const CommandRule& c) { return c.name == word; });
}

}  // namespace

// A flag that was given yields an empty string and an option that was not given yields nullopt, so
// test a flag with has_value(), not by its text.
std::optional<std::string> CommandLine::Value(const std::string& option) const {
  const auto it = options.find(option);
  if (it == options.end()) return std::nullopt;
  return it->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App app;
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help");  // the commands take it over
  // No subcommand at all is allowed here, so that the missing command can be reported below in the
  // tool's own words.
  app.require_subcommand(0, 1);
  // Filled in place and not moved afterwards, because the parser holds references into these
  // elements.
  std::array<CommandParser, kCommands.size()> commands;
  for (std::size_t i = 0; i < kCommands.size(); ++i) DeclareCommand(app, kCommands[i], commands[i]);

  CommandLine line;
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // the parser's order
  std::string problem;
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help for the tool and help for a single command both end here, as the command "help" without
    // options or arguments. The handler must precede the one for ParseError, its base class.
    line.command = "help";
    return line;
  } catch (const CLI::ParseError& e) {
    // Kept instead of thrown, so that the checks of the command word can come first.
    problem = e.what();
  }
  // The command comes first; anything else there says more than the parser's message.
  if (args.empty()) throw UsageError("no command given (try --help)");
  if (!IsCommand(args[0])) throw UsageError("unknown command \"" + args[0] + "\" (try --help)");
  if (!problem.empty()) throw UsageError(args[0] + ": " + problem + " (try --help)");

  // The parse succeeded and the first word is a known command, so one subcommand is marked as
  // parsed and the search finds it.
  const auto parsed = std::find_if(commands.begin(), commands.end(),
                                   [](const CommandParser& c) { return c.app->parsed(); });
  line.command = std::string(parsed->rule->name);
  if (const auto extra = parsed->app->remaining(); !extra.empty()) {
    const std::string& word = extra.front();
    // A lone "-" is treated as an argument, not as an option, hence the length test.
    if (word.size() > 1 && word[0] == '-') {
      throw UsageError("command " + line.command + " takes no option " + word);
    }
    throw UsageError("unexpected argument \"" + word + "\"");
  }
  for (const auto& [rule, option] : parsed->options) {
    const std::string name(rule->name);
    if (option->count() > 1) throw UsageError("option " + name + " given twice");
    if (option->count() == 1) {
      // For a flag only the presence of the key matters, so its text is left empty.
      line.options[name] = rule->valueName.empty() ? "" : option->results().front();
    }
  }
  // A command of one argument has it in the single field. For "image", which takes none, the
  // vector was never bound and is empty.
  line.arguments = parsed->rule->maxArguments == 1 ? std::vector<std::string>{parsed->argument}
                                                   // required, so given
                                                   : parsed->arguments;
  return line;
}

// Both limits are inclusive. An option that was not given is read as empty text, so a caller with
// a default of its own has to ask Value() first.
unsigned long long NumberOption(const CommandLine& line, const std::string& option,
                                unsigned long long low, unsigned long long high) {
  const std::string text = line.Value(option).value_or("");
  const std::string range = " (" + std::to_string(low) + ".." + std::to_string(high) + ")";
  const NumberReading reading = ReadNumber(text, high);
  if (reading.error == NumberError::kMalformed) {
    throw UsageError("option " + option + " needs a number" + range + ", not \"" + text + "\"");
  }
  // ReadNumber is given only the upper limit, so the lower one is checked here. With limits 1..5,
  // a 0 is read without error and refused by the second test.
  if (reading.error || reading.value < low) {
    throw UsageError("option " + option + " is out of range" + range + ": " + text);
  }
  return reading.value;
}

}  // namespace isp::pack
