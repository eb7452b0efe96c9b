// The updater on the console as a production script meets it: the exit
// codes of a run that never reaches a working device, from the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

class ConsoleExitCodes : public ::testing::Test {
 protected:
  // An updater carrying one keypad program.
  std::string BuildUpdater() {
    const std::string image = dir_.File("keypad.img");
    EXPECT_EQ(RunCommand(
                  kPack + " image --class A32 --type 1 --version 1.06 --text e2e -o " + image, dir_)
                  .exitCode,
              0);
    const std::string updater = dir_.File("isp-updater");
    EXPECT_TRUE(e2e::BuildUpdater(dir_, image, updater));
    return updater;
  }

  ScratchDir dir_;
};

// The tool without a package, and an updater whose program's record is
// damaged (a bit of its check word flipped): no run starts.
TEST_F(ConsoleExitCodes, WithoutAUsableProgram) {
  std::vector<char> bytes = ReadAll(BuildUpdater());
  ASSERT_GT(bytes.size(), 8u);
  bytes[bytes.size() - 8 + 2] ^= 0x10;
  const std::string damaged = dir_.File("isp-damaged");
  WriteAll(damaged, bytes);
  std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);

  for (const std::string& program : {kIsp, damaged}) {
    const CommandResult result = RunCommand(
        program + " --console --port " + dir_.File("none") + " FULLAUTO </dev/null", dir_);
    EXPECT_EQ(result.exitCode, 1) << program;
    EXPECT_EQ(result.out, "File read error\nExit code 1: no usable program\n") << program;
  }
}

TEST_F(ConsoleExitCodes, PortThatDoesNotOpen) {
  const std::string updater = BuildUpdater();
  const std::string missing = dir_.File("no-such-port");
  const CommandResult named =
      RunCommand(updater + " --console --port " + missing + " FULLAUTO </dev/null", dir_);
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_NE(named.out.find("Exit code 2: the port did not open\n"), std::string::npos) << named.out;

  // The production command line, its COM number mapped by the settings (on
  // the console: a display, even an offscreen one, would show the window).
  const std::string settings = dir_.File("ports.ini");
  const std::string text = "[ports]\nCOM7 = " + missing + "\n";
  WriteAll(settings, std::vector<char>(text.begin(), text.end()));
  const CommandResult numbered =
      RunCommand(updater + " --console --settings " + settings + " 7 FULLAUTO </dev/null", dir_);
  EXPECT_EQ(numbered.exitCode, 2);
  EXPECT_NE(numbered.out.find("Port " + missing + "\n"), std::string::npos) << numbered.out;
}

// The port opens, but the device at the other end (the device simulator on
// a pseudo-terminal) does not answer: a keypad whose application ignores the
// entry, and one whose loader falls silent as soon as it has started. The run
// ends at the step that got no answer.
TEST_F(ConsoleExitCodes, DeviceThatDoesNotAnswer) {
  struct Silence {
    const char* fault;
    const char* unanswered;  // the last status line, its outcome "?"
  };
  const std::string updater = BuildUpdater();
  for (const Silence& silence :
       {Silence{"stay-in-app", "Starting ISP mode"}, Silence{"silence=0", "ISP module version"}}) {
    const std::string port = dir_.File("port");
    devsim::pty::DevsimProcess devsim({"--type", "1", "--fault", silence.fault, "--link", port});
    ASSERT_EQ(devsim.FirstLine(10000), port) << devsim.Errors();

    const CommandResult result =
        RunCommand(updater + " --console --port " + port + " FULLAUTO </dev/null", dir_);
    EXPECT_EQ(result.exitCode, 3) << silence.fault;
    const auto lines = Lines(result.out);
    ASSERT_GE(lines.size(), 2u) << result.out;
    const std::string& step = lines[lines.size() - 2];
    EXPECT_EQ(step.rfind(silence.unanswered, 0), 0u) << result.out;
    EXPECT_EQ(step.back(), '?') << result.out;
    EXPECT_EQ(
        lines.back(),
        "Exit code 3: the program was not written: the device was not reached, or the run ended "
        "before comparing");
    EXPECT_EQ(devsim.Stop(SIGINT, 10000), 0) << devsim.Errors();
  }
}

TEST_F(ConsoleExitCodes, NobodyToChooseThePort) {
  const CommandResult result = RunCommand(BuildUpdater() + " --console </dev/null", dir_);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("cancelled (no terminal; name the port with --port)"),
            std::string::npos)
      << result.out;
}

// A log that is no regular file (a FIFO nobody reads, a device) is refused
// before anything waits on it; `timeout` turns a hang into exit code 124.
// Each command line ends 64 at once on the console, and in the window when
// it names an automation keyword: without one the window shows the reason
// in a box and ends when the box is closed.
TEST_F(ConsoleExitCodes, CommandLinesThatCannotBeUsed) {
  const std::string fifo = dir_.File("log.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string damaged = dir_.File("damaged.ini");
  WriteAll(damaged, {'[', 'r', 'u', 'n', ']', '\n', 'c', 'o', 'l', 'o', 'u', 'r', '=', '1', '\n'});
  const std::string errors = dir_.File("stderr.txt");
  const struct {
    std::string arguments;
    bool keyword;
  } cases[] = {
      {"--bogus", false},
      {"--port", false},
      // Several ports run on the console, but not one port twice.
      {"--port a --port a", false},
      {"--bogus 5 FULLAUTO", true},
      {"--port /dev/ttyS0 5 FULLAUTO", true},
      {"--log " + dir_.File("no-such-dir") + "/run.log 5 FULLAUTO", true},
      {"--log " + fifo + " 5 FULLAUTO", true},
      {"--log /dev/full 5 FULLAUTO", true},
      // The report is refused as the log is, and its options take only
      // what they name.
      {"--report " + fifo + " 5 FULLAUTO", true},
      {"--report " + dir_.File("") + " 5 FULLAUTO", true},
      {"--report /dev/null 5 FULLAUTO", true},
      {"--events xml 5 FULLAUTO", true},
      {"--events 5 FULLAUTO", true},
      {"--report-format csv 5 FULLAUTO", true},
      {"--report-format tsv --report " + dir_.File("r.tsv") + " 5 FULLAUTO", true},
      {"--settings " + dir_.File("missing.ini") + " 5 FULLAUTO", true},
      {"--settings " + damaged + " 5 AUTO", true},
      // An automation keyword with no port it can run on, in either front end.
      {"257 FULLAUTO", true},
      {"COM5 FULLAUTO", true},
      {"0 AUTO", true},
      {"FULLAUTO", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::vector<std::string> starts = {"timeout 30 " + kIsp + " --console " + c.arguments};
    if (c.keyword) {
      starts.push_back("timeout 30 env QT_QPA_PLATFORM=offscreen " + kIsp + " " + c.arguments);
    }
    for (const std::string& start : starts) {
      EXPECT_EQ(RunCommand("{ " + start + " </dev/null 2>" + errors + "; }", dir_).exitCode, 64)
          << start;
      EXPECT_NE(ReadText(errors).find("isp: "), std::string::npos) << ReadText(errors);
    }
  }
  RunCommand("{ env QT_QPA_PLATFORM=offscreen " + kIsp + " --settings " + damaged +
                 " 5 FULLAUTO </dev/null 2>" + errors + "; }",
             dir_);
  EXPECT_NE(ReadText(errors).find("isp: " + damaged + ":2: colour: no such key"), std::string::npos)
      << ReadText(errors);
  for (const std::string form : {"--help", "-h", "'/?'"}) {
    const CommandResult help = RunCommand("timeout 30 " + kIsp + " " + form + " </dev/null", dir_);
    EXPECT_EQ(help.exitCode, 0) << form;
    EXPECT_NE(help.out.find("--port NAME"), std::string::npos) << form;
  }
}

}  // namespace
}  // namespace isp::e2e
