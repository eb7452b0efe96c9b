#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/exit_code.h"

namespace isp {

// Exit code of a command line that cannot be carried out (an option misused,
// a settings or log file that cannot be used).
inline constexpr int kUsageError = Code(ExitCode::kUsageError);

// The command line split into this tool's own options (all begin with "--")
// and the words of the production command line ("5 FULLAUTO", "RST", ...),
// which scripts rely on and which our options leave untouched.
struct CommandLine {
  std::vector<std::string> arguments;  // as given, in order
  std::vector<std::string> words;      // every argument that is not an option, in order
  std::vector<std::string> options;    // the options given, in order, without their values

  bool console = false;  // --console: the terminal front end
  std::string port;      // --port NAME: the port of the run, a system name or device path
  // Every --port, in order: with more than one (console only), one updater
  // runs on each of them at once.
  std::vector<std::string> ports;
  bool yes = false;          // --yes: Yes to every question
  bool trace = false;        // --trace: every byte on the wire, to the error stream
  std::string logFile;       // --log FILE: status lines appended with time stamps
  std::string settingsFile;  // --settings FILE
  std::string events;        // --events FORMAT: the run's events on stdout ("json")
  std::string reportFile;    // --report FILE: a line per run appended
  std::string reportFormat;  // --report-format FORMAT: "json" (when empty) or "csv"
  bool list = false;         // --list: print the programs carried and end
  bool help = false;         // --help
  bool station = false;      // --station: one device after another on the same port
  std::string count;         // --count N as given: the station ends after N devices

  // What is wrong with the options; empty when nothing is.
  std::string error;
};

// The number of devices after which the station ends (--count N, N 1 or
// more); none when it ends only on request. ParseCommandLine refuses a
// count that is no such number.
std::optional<std::uint32_t> StationCount(const CommandLine& commandLine);

// `arguments` are those after the program name; "-h" and "/?" are --help.
// An unknown option, an
// option without its value, a value option given twice or with a value it
// does not take, --report-format without --report, --port together
// with a COM number, and an automation keyword whose COM number is missing or
// not 1..256 (without --port) are errors; other words are not judged here.
// So are a station without its port alone (N, or --port NAME and no word)
// and a --count without --station or that is no number of devices.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// True when a word of the command line is an automation keyword (any case):
// the command line asks for an unattended run, whether or not it is usable.
bool NamesAutomationKeyword(const CommandLine& commandLine);

// The usage text of --help.
std::string UsageText();

// What the production words ask of the start-up. A COM number 1..256 alone,
// or followed by AUTO, FULLAUTO, AUTODEFAULT or FULLAUTODEFAULT (any case),
// starts a run at once; any other word, or more words, start nothing.
// --port NAME stands in for the COM number, so that "--port NAME FULLAUTO"
// reads as "5 FULLAUTO" on the port NAME.
struct Automation {
  bool runAtOnce = false;          // a run starts as soon as a program is loaded
  std::string port;                // on this port
  bool autoMode = false;           // with a keyword: the window disabled, no questions to continue
  bool autoQuit = false;           // FULLAUTO, FULLAUTODEFAULT
  bool autoDefault = false;        // AUTODEFAULT, FULLAUTODEFAULT
  bool endWithoutProgram = false;  // a COM number and FULLAUTO(DEFAULT): end when no program
  bool restartArgument = false;    // the single word RST: every run in restart mode
};

// The port that --port NAME names: a name COMn (any case, n 1..256) is COM
// number n, named by `comPortName` as the number alone would be (so that on
// Linux [ports] COM5 = /dev/ttyUSB0 serves "--port COM5" too); any other
// name is taken as it is.
std::string PortOfOption(const std::string& port,
                         const std::function<std::string(int)>& comPortName);

// `comPortName` gives the port of COM number n (1..256).
Automation ReadAutomation(const CommandLine& commandLine,
                          const std::function<std::string(int)>& comPortName);

}  // namespace isp
