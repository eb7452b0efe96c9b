/*
 * Checks the way from the raw arguments to what the program will do. ParseCommandLine splits
 * options from the remaining words and reports misuse as a text in error; ReadAutomation turns the
 * parsed line into a port and run flags, using a function that names a COM number. StationCount
 * reads the device count of a station line. The ComPortNames tests cover that naming function with
 * the [ports] section of the settings, first alone and then through a whole command line.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "common/ini_file.h"
#include "shell/com_port_names.h"

namespace isp {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, OurOptionsLeaveTheProductionWords) {
  // Options and words are mixed on purpose: "5" after --console stays a word because --console
  // takes no value, while "run.log" is used up by --log.
  const CommandLine line = ParseCommandLine({"--console", "5", "--log", "run.log", "FULLAUTO",
                                             "--yes", "--trace", "--settings", "a.ini"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.words, (Words{"5", "FULLAUTO"}));
  EXPECT_TRUE(line.console);
  EXPECT_TRUE(line.yes);
  EXPECT_TRUE(line.trace);
  EXPECT_FALSE(line.list);
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.logFile, "run.log");
  EXPECT_EQ(line.settingsFile, "a.ini");
  EXPECT_EQ(line.port, "");
  // Only the option names are kept here, in the order given; their values are left out.
  EXPECT_EQ(line.options, (Words{"--console", "--log", "--yes", "--trace", "--settings"}));

  const CommandLine port = ParseCommandLine({"--port", "/dev/ttyUSB0", "AUTO", "--list", "--help"});
  EXPECT_EQ(port.port, "/dev/ttyUSB0");
  EXPECT_EQ(port.words, Words{"AUTO"});
  EXPECT_TRUE(port.list);
  EXPECT_TRUE(port.help);
}

TEST(CommandLine, EventsAndReport) {
  const CommandLine line = ParseCommandLine(
      {"--events", "json", "5", "--report", "runs.csv", "--report-format", "csv", "FULLAUTO"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.words, (Words{"5", "FULLAUTO"}));
  EXPECT_EQ(line.events, "json");
  EXPECT_EQ(line.reportFile, "runs.csv");
  EXPECT_EQ(line.reportFormat, "csv");
  // A report format is valid only beside --report; MisusedOptions has the same option alone, which
  // is refused.
  EXPECT_EQ(ParseCommandLine({"--report", "r.jsonl", "--report-format", "json"}).error, "");
  // The whole message is compared, including the rejected value quoted back to the user.
  EXPECT_EQ(ParseCommandLine({"--events", "xml"}).error, "--events takes json, not \"xml\"");
  EXPECT_EQ(ParseCommandLine({"--report", "r", "--report-format", "tsv"}).error,
            "--report-format takes json or csv, not \"tsv\"");
}

// The short forms ask for the help as --help does, wherever they stand, and
// are no production words.
TEST(CommandLine, ShortFormsOfHelp) {
  // The last case puts -h right after --console and before a word, so it must be recognized in the
  // middle of a line too.
  const Words cases[] = {{"-h"}, {"/?"}, {"5", "FULLAUTO", "/?"}, {"--console", "-h", "5"}};
  for (const auto& arguments : cases) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_TRUE(line.help) << testing::PrintToString(arguments);
    // Other words such as "5" may remain; only the help forms must be gone from the list.
    EXPECT_EQ(std::count(line.words.begin(), line.words.end(), "-h") +
                  std::count(line.words.begin(), line.words.end(), "/?"),
              0);
  }
  // Near misses: the letter's case, the slash and the exact length all count.
  for (const auto& other : Words{"-H", "/h", "?", "-help", "/??"}) {
    EXPECT_FALSE(ParseCommandLine({other}).help) << other;
  }
}

TEST(CommandLine, MisusedOptions) {
  const Words cases[] = {
      {"--port"},
      {"--log"},
      {"--settings", ""},
      // Several ports run on the console only, and each port once.
      {"--port", "a", "--port", "b"},
      {"--console", "--port", "a", "--port", "a"},
      {"--consol"},
      {"--"},
      {"--events"},
      {"--events", "JSON"},
      {"--events", "xml"},
      {"--events", "json", "--events", "json"},
      {"--report", ""},
      {"--report-format", "csv"},
      {"--report", "r.csv", "--report-format", "CSV"},
      {"--report", "r.csv", "--report-format", "tsv"},
      {"--port", "/dev/ttyS0", "5", "AUTO"},
      {"--port", "COM2", "0x10"},
      // An automation keyword without a port it can run on.
      {"257", "FULLAUTO"},
      {"0", "AUTO"},
      {"COM5", "FULLAUTO"},
      {"FULLAUTO"},
  };
  // Any non-empty error will do here; the wording is compared in other tests.
  for (const auto& arguments : cases) {
    EXPECT_NE(ParseCommandLine(arguments).error, "") << testing::PrintToString(arguments);
  }
  // Other words are not judged here, however odd; a single dash is a word.
  EXPECT_EQ(ParseCommandLine({"5", "AUTO", "x", "-v", "0"}).error, "");
  // 0 is no COM number, so it does not count as a second port beside --port. 0x10, which is 16,
  // does, and is refused above.
  EXPECT_EQ(ParseCommandLine({"--port", "COM2", "0", "AUTO"}).error, "");
  // A bare "COM5" is only a word, accepted here because no automation keyword follows; with
  // FULLAUTO it is refused above, since the port is then missing.
  EXPECT_EQ(ParseCommandLine({"COM5", "x"}).error, "");
  EXPECT_EQ(ParseCommandLine({"--port", "COM5", "FULLAUTO"}).error, "");
  // 0x0A is 10, within 1 to 256, and the keyword is matched without regard to case.
  EXPECT_EQ(ParseCommandLine({"0x0A", "fullauto"}).error, "");
  // The message has to name the number it refuses.
  EXPECT_NE(ParseCommandLine({"257", "FULLAUTO"}).error.find("257"), std::string::npos);
}

TEST(CommandLine, SeveralPortsOnTheConsoleKeepTheirOrder) {
  // Two different ports are accepted because --console is given; without it the same pair is an
  // error.
  const Words arguments = {"--console", "--port", "/dev/pts/3", "--port", "COM2", "FULLAUTO"};
  const CommandLine line = ParseCommandLine(arguments);
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.ports, (Words{"/dev/pts/3", "COM2"}));
  // With several ports, port holds the first of them, so code that reads a single port still gets
  // one.
  EXPECT_EQ(line.port, "/dev/pts/3");
  EXPECT_EQ(line.arguments, arguments);
}

// Stands in for the naming by settings, so that the expected ports depend on the parsed number
// alone: "005" gives COM5 and "0x0A" gives COM10.
std::string ComName(int n) {
  return "COM" + std::to_string(n);
}

TEST(CommandLine, Automation) {
  struct Case {
    Words arguments;
    // Where this is false, the port is expected empty and each flag clear: one extra word, as in
    // "5 AUTO x", cancels the keyword and the port together.
    bool runs;
    std::string port;
    bool autoMode, autoQuit, autoDefault;
    // In the cases below this goes with autoQuit: set by FULLAUTO and FULLAUTODEFAULT, clear for
    // AUTO and AutoDefault.
    bool endWithoutProgram;
  };
  const Case cases[] = {
      {{"5"}, true, "COM5", false, false, false, false},
      {{"5", "AUTO"}, true, "COM5", true, false, false, false},
      {{"5", "fullauto"}, true, "COM5", true, true, false, true},
      {{"5", "AutoDefault"}, true, "COM5", true, false, true, false},
      {{"5", "FULLAUTODEFAULT"}, true, "COM5", true, true, true, true},
      {{"1", "AUTO"}, true, "COM1", true, false, false, false},
      {{"256", "AUTO"}, true, "COM256", true, false, false, false},
      {{"005"}, true, "COM5", false, false, false, false},
      {{"0x0A", "AUTO"}, true, "COM10", true, false, false, false},
      {{"--port", "/dev/pts/7"}, true, "/dev/pts/7", false, false, false, false},
      {{"--port", "/dev/pts/7", "FULLAUTO"}, true, "/dev/pts/7", true, true, false, true},
      {{"257", "AUTO"}, false, "", false, false, false, false},
      {{"0", "AUTO"}, false, "", false, false, false, false},
      {{"-5"}, false, "", false, false, false, false},
      {{"+5"}, false, "", false, false, false, false},
      {{" 5"}, false, "", false, false, false, false},
      {{"5x"}, false, "", false, false, false, false},
      {{"5", "AUTO", "x"}, false, "", false, false, false, false},
      {{"5", "FULLAUTO", "x"}, false, "", false, false, false, false},
      {{"5", "AUTOMATIC"}, false, "", false, false, false, false},
      {{"5", "RST"}, false, "", false, false, false, false},
      {{"AUTO"}, false, "", false, false, false, false},
      {{"--port", "/dev/pts/7", "FULLAUTO", "x"}, false, "", false, false, false, false},
      {{}, false, "", false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // The parser's error is not looked at, so lines it refuses, such as "257 AUTO", must also come
    // out of ReadAutomation as no automation.
    const Automation a = ReadAutomation(ParseCommandLine(c.arguments), ComName);
    EXPECT_EQ(a.runAtOnce, c.runs);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.autoMode, c.autoMode);
    EXPECT_EQ(a.autoQuit, c.autoQuit);
    EXPECT_EQ(a.autoDefault, c.autoDefault);
    EXPECT_EQ(a.endWithoutProgram, c.endWithoutProgram);
    EXPECT_FALSE(a.restartArgument);
  }
}

// A station takes its port alone and ends after a count of one or more
// devices; every other form is refused with the reason (exit code 64).
TEST(CommandLine, Station) {
  const struct {
    Words arguments;
    // Without --count there is no value, which is kept apart from any number; "0x10" is read as
    // 16.
    std::optional<std::uint32_t> count;  // when accepted
    std::string port;
  } accepted[] = {
      {{"--station", "5"}, std::nullopt, "COM5"},
      {{"--console", "--station", "--port", "/dev/ttyUSB0"}, std::nullopt, "/dev/ttyUSB0"},
      {{"--station", "--count", "1", "7"}, 1u, "COM7"},
      {{"5", "--count", "0x10", "--station"}, 16u, "COM5"},
      {{"--station", "--port", "COM3", "--count", "1000000"}, 1000000u, "COM3"},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.station);
    EXPECT_EQ(StationCount(line), c.count);
    const Automation automation = ReadAutomation(line, ComName);
    EXPECT_TRUE(automation.runAtOnce);
    // A station line carries no keyword, so it starts at once on its port, as "5" alone does,
    // without automatic mode.
    EXPECT_FALSE(automation.autoMode);
    EXPECT_EQ(automation.port, c.port);
  }

  const struct {
    Words arguments;
    // Matching a part lets the rest of the message change. The limits are tried from both sides: 0
    // and 1000001 are refused here, 1 and 1000000 accepted above.
    const char* error;  // a part of the message
  } refused[] = {
      {{"--count", "3", "5"}, "--count needs --station"},
      {{"--station"}, "--station needs the port"},
      {{"--station", "5", "FULLAUTO"}, "--station needs the port"},
      {{"--station", "--port", "/dev/ttyS0", "AUTO"}, "--station needs the port"},
      {{"--station", "--port", "/dev/ttyS0", "RST"}, "--station needs the port"},
      {{"--station", "RST"}, "--station needs the port"},
      {{"--station", "257"}, "--station needs the port"},
      {{"--station", "5", "--count", "0"}, "not \"0\""},
      {{"--station", "5", "--count", "-1"}, "not \"-1\""},
      {{"--station", "5", "--count", "ten"}, "not \"ten\""},
      {{"--station", "5", "--count", "1000001"}, "from 1 to 1000000"},
      {{"--station", "5", "--count"}, "--count needs a N"},
      {{"--station", "5", "--count", "2", "--count", "2"}, "--count is given twice"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_NE(ParseCommandLine(c.arguments).error.find(c.error), std::string::npos)
        << ParseCommandLine(c.arguments).error;
  }
}

TEST(CommandLine, RstAloneAsksForRestartMode) {
  // Options do not count as words: in the --console --port case RST is still the only word left.
  // "RST 5" has two and asks for nothing.
  const auto restart = [](const Words& arguments) {
    return ReadAutomation(ParseCommandLine(arguments), ComName).restartArgument;
  };
  EXPECT_TRUE(restart({"RST"}));
  EXPECT_TRUE(restart({"rst"}));
  EXPECT_TRUE(restart({"--console", "--port", "/dev/ttyS0", "RST"}));
  EXPECT_FALSE(restart({"RST", "5"}));
  EXPECT_FALSE(restart({"OVERWRITE"}));
  EXPECT_FALSE(restart({}));
}

TEST(ComPortNames, SettingOrDefault) {
  IniFile settings;
  // The key "com5" is in lower case on purpose: it must pass the section's check and still be
  // found for number 5.
  settings.Parse("[ports]\ncom5 = /dev/ttyUSB0\nCOM256 = /dev/serial/by-id/x\n", "test.ini");
  settings.Check(std::array{PortsSettingsSection()});
  struct Case {
    int number;
    PortNaming naming;
    std::string port;
  };
  // Device paths count from zero, so number 4 becomes /dev/ttyS3. An entry in [ports] wins over
  // the default in both namings, as number 5 shows.
  const Case cases[] = {
      {1, PortNaming::kDevicePaths, "/dev/ttyS0"},
      {4, PortNaming::kDevicePaths, "/dev/ttyS3"},
      {5, PortNaming::kDevicePaths, "/dev/ttyUSB0"},
      {256, PortNaming::kDevicePaths, "/dev/serial/by-id/x"},
      {3, PortNaming::kWindows, "COM3"},
      {5, PortNaming::kWindows, "/dev/ttyUSB0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComPortName(c.number, settings, c.naming), c.port) << c.number;
  }
}

// "--port COM5" is COM number 5, named by [ports] as "5" is; any other
// name is the port itself.
TEST(ComPortNames, PortOptionNamingACOMNumber) {
  IniFile settings;
  settings.Parse("[ports]\nCOM5 = /dev/ttyUSB0\n", "test.ini");
  // Holds settings by reference, so it must not outlive them. The same function serves the direct
  // call and ReadAutomation below.
  const auto onLinux = [&settings](int number) {
    return ComPortName(number, settings, PortNaming::kDevicePaths);
  };
  // COM12 has no entry and becomes /dev/ttyS11, one lower. COM257 and COM0 lie outside 1 to 256
  // and COM5x has a trailing letter, so these are passed on unchanged as port names.
  const std::pair<const char*, const char*> cases[] = {
      {"COM5", "/dev/ttyUSB0"},
      {"com5", "/dev/ttyUSB0"},
      {"COM12", "/dev/ttyS11"},
      {"COM256", "/dev/ttyS255"},
      {"COM257", "COM257"},
      {"COM0", "COM0"},
      {"COM", "COM"},
      {"COM5x", "COM5x"},
      {"/dev/pts/7", "/dev/pts/7"},
  };
  for (const auto& [given, port] : cases) {
    EXPECT_EQ(PortOfOption(given, onLinux), port) << given;
    // The same name must come out when the option passes through the parser and ReadAutomation.
    EXPECT_EQ(ReadAutomation(ParseCommandLine({"--port", given, "FULLAUTO"}), onLinux).port, port)
        << given;
  }
}

TEST(ComPortNames, SectionRefusesWhatIsNoCOMNumber) {
  // One text for each reason: a number below the range, one above it, a key that is no COM name,
  // and an empty value.
  const char* refused[] = {"[ports]\nCOM0 = /dev/ttyS0\n", "[ports]\nCOM257 = /dev/ttyS0\n",
                           "[ports]\nttyS0 = /dev/ttyS0\n", "[ports]\nCOM5 =\n"};
  for (const char* text : refused) {
    IniFile settings;
    // Parsing stands outside EXPECT_THROW: the texts are well-formed INI, and the refusal has to
    // come from Check with the section's rules.
    settings.Parse(text, "test.ini");
    EXPECT_THROW(settings.Check(std::array{PortsSettingsSection()}), SettingsError) << text;
  }
}

}  // namespace
}  // namespace isp
