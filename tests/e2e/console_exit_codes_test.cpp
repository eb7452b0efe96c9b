// The updater on the console as a production script meets it: the exit
// codes that need no device, from the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace isp::e2e {
namespace {

const std::string kPack = ISP_PACK_BINARY;
const std::string kIsp = ISP_BINARY;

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
    EXPECT_EQ(
        RunCommand(kPack + " build --tool " + kIsp + " -o " + updater + " " + image, dir_).exitCode,
        0);
    return updater;
  }

  ScratchDir dir_;
};

TEST_F(ConsoleExitCodes, WithoutAProgram) {
  const CommandResult result =
      RunCommand(kIsp + " --console --port " + dir_.File("none") + " FULLAUTO </dev/null", dir_);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "File read error\nExit code 1: no usable program\n");
}

TEST_F(ConsoleExitCodes, PortThatDoesNotOpen) {
  const std::string updater = BuildUpdater();
  const std::string missing = dir_.File("no-such-port");
  const CommandResult named =
      RunCommand(updater + " --console --port " + missing + " FULLAUTO </dev/null", dir_);
  EXPECT_EQ(named.exitCode, 2);
  EXPECT_NE(named.out.find("Exit code 2: the port did not open\n"), std::string::npos) << named.out;

  // The production command line, its COM number mapped by the settings.
  const std::string settings = dir_.File("ports.ini");
  const std::string text = "[ports]\nCOM7 = " + missing + "\n";
  WriteAll(settings, std::vector<char>(text.begin(), text.end()));
  const CommandResult numbered =
      RunCommand(updater + " --settings " + settings + " 7 FULLAUTO </dev/null", dir_);
  EXPECT_EQ(numbered.exitCode, 2);
  EXPECT_NE(numbered.out.find("Port " + missing + "\n"), std::string::npos) << numbered.out;
}

TEST_F(ConsoleExitCodes, NobodyToChooseThePort) {
  const CommandResult result = RunCommand(BuildUpdater() + " --console </dev/null", dir_);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("cancelled (no terminal; name the port with --port)"),
            std::string::npos)
      << result.out;
}

TEST_F(ConsoleExitCodes, CommandLinesThatCannotBeUsed) {
  for (const std::string& arguments : std::vector<std::string>{
           "--bogus", "--port", "--port a --port b", "--port /dev/ttyS0 5 FULLAUTO",
           "--log " + dir_.File("no-such-dir") + "/run.log 5 FULLAUTO",
           "--settings " + dir_.File("missing.ini") + " 5 FULLAUTO"}) {
    EXPECT_EQ(RunCommand(kIsp + " " + arguments + " </dev/null", dir_).exitCode, 64) << arguments;
  }
  const CommandResult help = RunCommand(kIsp + " --help", dir_);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--port NAME"), std::string::npos);
}

}  // namespace
}  // namespace isp::e2e
