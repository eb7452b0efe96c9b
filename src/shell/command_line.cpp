/*
 * Turns the program's arguments into a CommandLine and that into an Automation. ParseCommandLine
 * walks the arguments once: ReadOption looks up those that begin with "--" in two tables of member
 * pointers, and the rest, help words aside, are collected as words. Afterwards it checks the
 * combinations that no single option can judge. Problems are left as text in `error`, where the
 * first one found stays. ReadAutomation does not look at `error`; it reads the words, counting
 * --port as the leading COM number, and decides whether a run starts at once.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "common/hex_text.h"
#include "common/settings_schema.h"

namespace isp {

namespace {

// Has to agree with kComNumbers in com_port_names.cpp, which decides the keys that [ports] lists.
constexpr int kMaxComNumber = 256;
// More devices than a station updates in years.
constexpr std::uint64_t kMaxStationCount = 1'000'000;

// Ties an option's name to the field it sets, so a new flag needs a field and a table row but no
// new parsing code.
struct FlagOption {
  std::string_view name;
  bool CommandLine::*flag;
};
constexpr std::array kFlagOptions = {
    FlagOption{"--console", &CommandLine::console}, FlagOption{"--yes", &CommandLine::yes},
    FlagOption{"--trace", &CommandLine::trace},     FlagOption{"--list", &CommandLine::list},
    FlagOption{"--help", &CommandLine::help},       FlagOption{"--station", &CommandLine::station},
};

// The values of an option that takes only some; none: any value.
constexpr std::array<std::string_view, 1> kEventFormats = {"json"};
constexpr std::array<std::string_view, 2> kReportFormats = {"json", "csv"};

// An option that takes the next argument as its value. `allowed` only refers to its list, so the
// list must outlive the table, as the constants above do.
struct ValueOption {
  std::string_view name;
  std::string CommandLine::*value;
  std::string_view what;  // the value's name in messages
  std::span<const std::string_view> allowed = {};
};
// The values are kept as text. --count is turned into a number only later, by StationCount, so
// that an error message can quote it as typed.
constexpr std::array kValueOptions = {
    ValueOption{"--port", &CommandLine::port, "NAME"},
    ValueOption{"--log", &CommandLine::logFile, "FILE"},
    ValueOption{"--settings", &CommandLine::settingsFile, "FILE"},
    ValueOption{"--events", &CommandLine::events, "FORMAT", kEventFormats},
    ValueOption{"--report", &CommandLine::reportFile, "FILE"},
    ValueOption{"--report-format", &CommandLine::reportFormat, "FORMAT", kReportFormats},
    ValueOption{"--count", &CommandLine::count, "N"},
};

// What is wrong with `value` for `option`; empty when it is one it takes.
std::string ValueProblem(const ValueOption& option, const std::string& value) {
  // The comparison is exact: "json" is taken, "JSON" is not.
  if (option.allowed.empty() ||
      std::find(option.allowed.begin(), option.allowed.end(), value) != option.allowed.end()) {
    return {};
  }
  // Joins the allowed values for the message: --report-format with "xml" gives: --report-format
  // takes json or csv, not "xml".
  std::string taken;
  for (const std::string_view allowed : option.allowed) {
    taken += (taken.empty() ? "" : " or ") + std::string(allowed);
  }
  return std::string(option.name) + " takes " + taken + ", not \"" + value + "\"";
}

// The short forms of --help that users of other programs type.
constexpr std::array<std::string_view, 2> kHelpWords = {"-h", "/?"};

// A bare "--" counts as an option too and ends as an unknown one, while "-x" with its single dash
// is a word.
bool IsOption(const std::string& argument) {
  return argument.size() >= 2 && argument.compare(0, 2, "--") == 0;
}

// The COM number a word names: the whole word a number of the documented
// forms, 1..256.
std::optional<int> ComNumber(const std::string& word) {
  const NumberReading reading = ReadNumber(word, kMaxComNumber);
  // Zero is within the reader's upper limit, so it has to be refused separately.
  if (reading.error || reading.value == 0) return std::nullopt;
  return static_cast<int>(reading.value);
}

// The COM number of a port named "COMn" (any case, n 1..256).
std::optional<int> ComNameNumber(const std::string& name) {
  // The size test also turns away "COM" with nothing after it.
  if (name.size() <= 3 || UpStr(name.substr(0, 3)) != "COM") return std::nullopt;
  const std::string digits = name.substr(3);
  // Plain decimal digits only, whatever other forms ComNumber reads in a bare word. "COM5" gives
  // 5; "COM5x" gives nothing and so remains an ordinary port name.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return ComNumber(digits);
}

bool IsAutomationKeyword(const std::string& word) {
  static constexpr std::array<std::string_view, 4> kKeywords = {"AUTO", "FULLAUTO", "AUTODEFAULT",
                                                                "FULLAUTODEFAULT"};
  const std::string upper = UpStr(word);
  return std::find(kKeywords.begin(), kKeywords.end(), upper) != kKeywords.end();
}

// Reads one option at arguments[i], advancing i past its value. An error
// text, or empty.
std::string ReadOption(const std::vector<std::string>& arguments, std::size_t& i,
                       CommandLine& line) {
  // Refers to the option's own element, so it still names the option after `i` has moved on to the
  // value.
  const std::string& name = arguments[i];
  line.options.push_back(name);
  for (const auto& option : kFlagOptions) {
    if (name == option.name) {
      line.*option.flag = true;
      return {};
    }
  }
  for (const auto& option : kValueOptions) {
    if (name != option.name) continue;
    // An empty value counts as a missing one. This keeps an empty field meaning "not given", on
    // which the test for a repeated option and the checks in ParseCommandLine rely.
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      return name + " needs a " + std::string(option.what);
    }
    // Moves `i` onto the value, so that the caller's loop steps past it and does not read it as a
    // word.
    const std::string& value = arguments[++i];
    if (option.value == &CommandLine::port) {
      // Several ports run side by side; one port twice would be two
      // updaters on one line.
      if (std::find(line.ports.begin(), line.ports.end(), value) != line.ports.end()) {
        return "the port " + value + " is given twice";
      }
      line.ports.push_back(value);
      // `port` keeps the first name and `ports` holds them all. Later checks can therefore test
      // `port` alone to learn whether --port was given.
      if (line.port.empty()) line.port = value;
      return {};
    }
    if (!(line.*option.value).empty()) return name + " is given twice";
    // Stored before it is judged: a refused value stays in its field beside the error.
    line.*option.value = value;
    return ValueProblem(option, line.*option.value);
  }
  return "unknown option " + name;
}

// An automation keyword asks for an unattended run, which a word that names
// no port cannot start: a typo in a production script would otherwise leave
// an idle window (or a console that ends 0) instead of an error.
std::string KeywordWithoutPort(const std::vector<std::string>& words) {
  // A lone keyword has no port at all; the two-word case below has a first word that is no COM
  // number, as in "x AUTO". Both tests assume that --port is absent, which the caller checks.
  if (words.size() == 1 && IsAutomationKeyword(words[0])) {
    return words[0] + " needs the COM number of its run before it, or --port NAME";
  }
  if (words.size() == 2 && IsAutomationKeyword(words[1]) && !ComNumber(words[0])) {
    return "\"" + words[0] + "\" is no COM number 1.." + std::to_string(kMaxComNumber) + " for " +
           words[1] + " (a port by its name: --port NAME)";
  }
  return {};
}

// A station makes every run on one port, named alone: a COM number, or
// --port NAME with no word. An automation keyword would end the program
// after its run, and RST or OVERWRITE name no port.
std::string StationWithoutItsPort(const CommandLine& line) {
  if (!line.station) {
    return line.count.empty() ? std::string() : "--count needs --station";
  }
  // Without --port exactly one word is accepted, and it must be a COM number: "5" passes, "5 AUTO"
  // does not. With --port there must be no words.
  const bool portAlone = line.port.empty()
                             ? line.words.size() == 1 && ComNumber(line.words.front()).has_value()
                             : line.words.empty();
  if (!portAlone) {
    return "--station needs the port of its runs and nothing else: N (1.." +
           std::to_string(kMaxComNumber) + ") or --port NAME";
  }
  // StationCount returns nothing both for an absent count and for an unusable one, so the absent
  // case is ruled out first.
  if (!line.count.empty() && !StationCount(line)) {
    return "--count needs a number of devices from 1 to " + std::to_string(kMaxStationCount) +
           ", not \"" + line.count + "\"";
  }
  return {};
}

}  // namespace

std::optional<std::uint32_t> StationCount(const CommandLine& commandLine) {
  if (commandLine.count.empty()) return std::nullopt;
  const NumberReading reading = ReadNumber(commandLine.count, kMaxStationCount);
  if (reading.error || reading.value == 0) return std::nullopt;
  // kMaxStationCount is far below 2^32, so the cast loses nothing.
  return static_cast<std::uint32_t>(reading.value);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.arguments = arguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Tested before IsOption, because neither short form begins with "--" and both would otherwise
    // become words.
    if (std::find(kHelpWords.begin(), kHelpWords.end(), arguments[i]) != kHelpWords.end()) {
      line.options.push_back(arguments[i]);
      line.help = true;
      continue;
    }
    if (!IsOption(arguments[i])) {
      line.words.push_back(arguments[i]);
      continue;
    }
    const std::string problem = ReadOption(arguments, i, line);
    // Reading goes on after an error, so the fields of later options are still filled in, but a
    // later problem does not replace the first.
    if (line.error.empty()) line.error = problem;
  }
  // Only the first word can stand for the port: "--port NAME 5" is refused, while "--port NAME
  // RST" passes.
  if (line.error.empty() && !line.port.empty() && !line.words.empty() &&
      ComNumber(line.words.front())) {
    line.error = "--port and the COM number " + line.words.front() + " both name the port";
  }
  if (line.error.empty() && !line.reportFormat.empty() && line.reportFile.empty()) {
    line.error = "--report-format needs --report FILE";
  }
  // With --port given, a keyword needs no COM number before it, so this check is left out.
  if (line.error.empty() && line.port.empty()) line.error = KeywordWithoutPort(line.words);
  // --list and --help are exempt, since they print and end without updating a port.
  if (line.error.empty() && line.ports.size() > 1 && !line.console && !line.list && !line.help) {
    line.error = "several ports are updated on the console only: add --console";
  }
  if (line.error.empty()) line.error = StationWithoutItsPort(line);
  return line;
}

bool NamesAutomationKeyword(const CommandLine& commandLine) {
  // Finds a keyword at any position, whereas ReadAutomation accepts one only directly after the
  // port.
  return std::any_of(commandLine.words.begin(), commandLine.words.end(), IsAutomationKeyword);
}

std::string PortOfOption(const std::string& port,
                         const std::function<std::string(int)>& comPortName) {
  const std::optional<int> number = ComNameNumber(port);
  return number ? comPortName(*number) : port;
}

Automation ReadAutomation(const CommandLine& commandLine,
                          const std::function<std::string(int)>& comPortName) {
  // The production words as they would read with the COM number in front:
  // with --port it is implied.
  const std::vector<std::string>& words = commandLine.words;
  const bool portGiven = !commandLine.port.empty();
  // "5 FULLAUTO" has two words, so count is 2 and the keyword is words[1]. "--port NAME FULLAUTO"
  // has one word, but the port adds one: count is again 2 and the keyword is words[0]. A count of
  // 2 thus guarantees that words[keywordAt] exists.
  const std::size_t count = words.size() + (portGiven ? 1 : 0);
  const std::size_t keywordAt = portGiven ? 0 : 1;
  std::optional<int> comNumber;
  if (!portGiven) comNumber = ComNumber(words.empty() ? std::string() : words.front());
  const bool portValid = portGiven || comNumber.has_value();
  const std::string keyword = count == 2 ? UpStr(words[keywordAt]) : std::string();

  Automation automation;
  // Set before the return below, because RST without --port names no port and would leave there.
  // With --port NAME RST the flag is set as well, but no run starts at once, as RST is not an
  // automation keyword.
  automation.restartArgument = words.size() == 1 && UpStr(words.front()) == "RST";
  if (!portValid) return automation;
  automation.endWithoutProgram =
      count == 2 && (keyword == "FULLAUTO" || keyword == "FULLAUTODEFAULT");
  // A count of 1 is the port alone, since a single word that is no COM number has already
  // returned. Three or more, as in "5 AUTO 7", start nothing.
  automation.runAtOnce = count == 1 || (count == 2 && IsAutomationKeyword(keyword));
  if (!automation.runAtOnce) return automation;
  automation.port =
      portGiven ? PortOfOption(commandLine.port, comPortName) : comPortName(*comNumber);
  // Having passed the runAtOnce test, a count of 2 means that the second part is a keyword. AUTO
  // sets autoMode alone; FULLAUTODEFAULT sets all three flags.
  if (count == 2) {
    automation.autoMode = true;
    automation.autoDefault = keyword == "AUTODEFAULT" || keyword == "FULLAUTODEFAULT";
    automation.autoQuit = keyword == "FULLAUTO" || keyword == "FULLAUTODEFAULT";
  }
  return automation;
}

std::string UsageText() {
  // Fixed text that follows neither the option tables nor kMaxComNumber: a new option, format or
  // limit has to be entered here by hand.
  return "usage: isp [OPTIONS] [N [AUTO | FULLAUTO | AUTODEFAULT | FULLAUTODEFAULT]]\n"
         "       isp [OPTIONS] RST | OVERWRITE\n"
         "       isp --list [--settings FILE]\n"
         "\n"
         "  N                    run at once on port COM N (1..256); with a keyword the run\n"
         "                       is automatic: AUTO ends the program after a normal end,\n"
         "                       FULLAUTO after any end, ...DEFAULT restores the device's\n"
         "                       default settings without asking\n"
         "  RST                  every run enters the device by a power cycle\n"
         "  OVERWRITE            test mode: override the program's device type\n"
         "  --console            the terminal front end\n"
         "  --port NAME          the port of the run, a system name or a device path;\n"
         "                       stands in for N (--port /dev/ttyUSB0 FULLAUTO); given\n"
         "                       more than once (with --console), one updater runs on\n"
         "                       each port at once, unattended, and the exit code is\n"
         "                       the worst of theirs\n"
         "  --yes                answer Yes to every question\n"
         "  --trace              print every byte on the wire with its time and direction\n"
         "                       to the error stream\n"
         "  --log FILE           append the status lines with time stamps to FILE, a\n"
         "                       regular file (created when missing)\n"
         "  --events json        the run's events as JSON lines on stdout; the console's\n"
         "                       status lines and questions then go to stderr\n"
         "  --report FILE        append a line per run to FILE (JSON), a regular file\n"
         "                       (created when missing)\n"
         "  --report-format csv  the report's lines in CSV, under a header line\n"
         "  --settings FILE      settings read after isp.ini beside the program\n"
         "  --station            a production station: one device after another on the\n"
         "                       port of N or --port NAME; after each device it waits\n"
         "                       for the device to be removed and for the next one, and\n"
         "                       shows the counts; Ctrl+C (Escape in the window) ends it\n"
         "  --count N            the station ends after N devices\n"
         "  --list               print the programs carried and end\n"
         "  --help, -h, /?       this text\n"
         "\n"
         "Exit code: 0 no run, 1 no usable program, 2 the port did not open, 3 nothing\n"
         "written (the device not reached, or the run ended before comparing), 4 the\n"
         "update was not completed, 5 the device holds the same program, 6 written and\n"
         "verified, 64 a command line or file that cannot be used. A station ends with\n"
         "the worst outcome of its devices, from best to worst 6, 5, 3, 4 (3 when it\n"
         "counted none, 2 when its port never opened).\n";
}

}  // namespace isp
