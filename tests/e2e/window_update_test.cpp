// The updater in its window as a production line starts it, in real time:
// "isp --port PTY FULLAUTO" and "isp N FULLAUTO" (COM N named by the
// settings) against the device simulator on a pseudo-terminal. The window
// draws on Qt's offscreen platform, so no display is needed; the run ends
// the program by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

// A run that waits for somebody who is not there ends here, not never.
constexpr int kWindowRunLimitSeconds = 300;

struct StartForm {
  const char* name;
  // The words after the updater's path; PORT and SETTINGS stand for the
  // pseudo-terminal and a settings file that names it COM7.
  const char* words;
};

void PrintTo(const StartForm& form, std::ostream* os) {
  *os << form.words;
}

class WindowUpdate : public ::testing::TestWithParam<StartForm> {
 protected:
  std::string MakeImage(const std::string& name, const std::string& version, int seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed " + std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  std::string CommandLine(const std::string& updater, const std::string& port) {
    const std::string settings = dir_.File("ports.ini");
    const std::string text = "[ports]\nCOM7 = " + port + "\n";
    WriteAll(settings, std::vector<char>(text.begin(), text.end()));
    std::string words = GetParam().words;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"PORT", port}, {"SETTINGS", settings}}) {
      if (const auto at = words.find(mark); at != std::string::npos) {
        words.replace(at, mark.size(), value);
      }
    }
    return "timeout " + std::to_string(kWindowRunLimitSeconds) + " env QT_QPA_PLATFORM=offscreen " +
           updater + " " + words + " </dev/null";
  }

  ScratchDir dir_;
};

TEST_P(WindowUpdate, UpdatesThenFindsTheSameProgram) {
  const std::string older = MakeImage("older", "1.05", 1);
  const std::string newer = MakeImage("newer", "1.06", 2);
  const std::string updater = dir_.File("isp-updater");
  ASSERT_TRUE(BuildUpdater(dir_, newer, updater));
  const std::string port = dir_.File("port");
  const std::string flash = dir_.File("flash.bin");
  DevsimProcess devsim({"--type", "1", "--image", older, "--link", port, "--dump", flash});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const std::string run = CommandLine(updater, port);
  const CommandResult first = RunCommand(run, dir_);
  EXPECT_EQ(first.exitCode, 6) << run;
  EXPECT_EQ(first.out, "") << "the window, not the console";
  EXPECT_EQ(RunCommand(run, dir_).exitCode, 5) << run;

  ASSERT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
  // The program area holds the image; the loader's own blocks are untouched.
  EXPECT_TRUE(DumpHolds(flash, newer, older, ClassInfo(ImageClass::kA32)));
}

INSTANTIATE_TEST_SUITE_P(Window, WindowUpdate,
                         ::testing::Values(StartForm{"PortNamed", "--port PORT FULLAUTO"},
                                           StartForm{"ComNumber",
                                                     "--settings SETTINGS 7 fullauto"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::e2e
