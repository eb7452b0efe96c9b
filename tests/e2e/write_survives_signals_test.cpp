// A write that has begun is finished whatever a production PC does to the
// updater meanwhile: a script's time running out (SIGTERM), its terminal or
// SSH session closed (SIGHUP), the pipe its output went to cut. The device
// is written and restarted, so that a second run finds the same program,
// and the log still ends with the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "testkit/child_process.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;
using testsupport::ChildProcess;

constexpr int kSignalStepMs = 60000;
constexpr int kSignalRunMs = 120000;

// What reaches the updater once it has begun the step `step`: a signal, or
// (0) the end of the pipe its output goes to. The console prints a step as
// it begins; the window shows it only on its panel, and its log writes the
// step before once that is complete.
struct Interruption {
  const char* step;
  int signal;
  bool window = false;
  const char* stepBefore = "";  // the window's: the log line that shows `step` has begun
};

void PrintTo(const Interruption& i, std::ostream* os) {
  *os << (i.signal == 0 ? "closed stdout" : strsignal(i.signal)) << " during " << i.step
      << (i.window ? " in the window" : "");
}

class WriteSurvives : public ::testing::TestWithParam<Interruption> {
 protected:
  std::string MakeImage(const std::string& name, const std::string& version, unsigned seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed " + std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  ScratchDir dir_;
};

TEST_P(WriteSurvives, RunEndsWrittenAndRestarted) {
  const Interruption& interruption = GetParam();
  const std::string older = MakeImage("older", "1.05", 1);
  const std::string newer = MakeImage("newer", "1.06", 2);
  const std::string updater = dir_.File("isp-updater");
  ASSERT_TRUE(BuildUpdater(dir_, newer, updater));

  // The write cycle of class A32 takes seconds at its line speed: the
  // interruption lands in the step it follows.
  const std::string port = dir_.File("port");
  const std::string flash = dir_.File("flash.bin");
  DevsimProcess devsim({"--type", "1", "--image", older, "--link", port, "--dump", flash});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const std::string log = dir_.File("run.log");
  const std::string errors = dir_.File("stderr.txt");
  {
    std::vector<std::string> args = {"--port", port, "--log", log, "FULLAUTO"};
    if (!interruption.window) args.insert(args.begin(), "--console");
    ChildProcess first(updater, args, errors, {"QT_QPA_PLATFORM=offscreen"});
    if (interruption.window) {
      ASSERT_TRUE(WaitForLine(log, interruption.stepBefore, kSignalStepMs)) << ReadText(log);
    } else {
      ASSERT_TRUE(first.WaitForOutput(interruption.step, kSignalStepMs)) << first.Output();
    }
    if (interruption.signal == 0) {
      first.CloseOutput();
    } else {
      first.Signal(interruption.signal);
    }
    EXPECT_EQ(first.Wait(kSignalRunMs), 6) << first.Output() << ReadText(errors);
  }
  const std::vector<std::string> logLines = Lines(ReadText(log));
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("exit code 6"), std::string::npos) << logLines.back();
  EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
    return line.find("Restarting") != std::string::npos && line.find("ok") != std::string::npos;
  }));

  const CommandResult second =
      RunCommand(updater + " --console --port " + port + " FULLAUTO </dev/null", dir_);
  EXPECT_EQ(second.exitCode, 5) << second.out;

  ASSERT_EQ(devsim.Stop(SIGINT, kStartMs), 0) << devsim.Errors();
  EXPECT_TRUE(DumpHolds(flash, newer, older, ClassInfo(ImageClass::kA32)));
}

INSTANTIATE_TEST_SUITE_P(
    Updater, WriteSurvives,
    ::testing::Values(Interruption{"Programming", SIGTERM}, Interruption{"Programming", SIGHUP},
                      Interruption{"Programming", 0}, Interruption{"Verifying", SIGTERM},
                      Interruption{"Verifying", SIGHUP}, Interruption{"Verifying", 0},
                      Interruption{"Programming", SIGTERM, true, "Blank checking"}),
    [](const auto& info) {
      const Interruption& i = info.param;
      const std::string what = i.signal == SIGTERM  ? "Sigterm"
                               : i.signal == SIGHUP ? "Sighup"
                                                    : "ClosedStdout";
      return what + "During" + i.step + (i.window ? "InTheWindow" : "");
    });

}  // namespace
}  // namespace isp::e2e

namespace isp::e2e {
namespace {

using testsupport::ChildProcess;

// A dialog open in the window when the program is asked to end is answered
// as Cancel, so that the program ends instead of waiting for an operator who
// is not coming: here "Choose device" for a program that names no device,
// shown while the updater starts up.
TEST(EndRequest, AnOpenDialogInTheWindowIsCancelled) {
  ScratchDir dir;
  const std::string image = dir.File("nameless.img");
  ASSERT_EQ(
      RunCommand(kPack + " image --class A32 --kind 2 --version 1.06 --date 2026-03-04 -o " + image,
                 dir)
          .exitCode,
      0);
  const std::string updater = dir.File("isp-updater");
  ASSERT_TRUE(BuildUpdater(dir, image, updater));
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ChildProcess window(updater, {}, dir.File("stderr.txt"), {"QT_QPA_PLATFORM=offscreen"});
    // Time for the window to come up and the package's load to ask.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    window.Signal(signal);
    const auto exitCode = window.Wait(kStartMs);
    ASSERT_TRUE(exitCode.has_value()) << "the program still waits for its dialog";
    EXPECT_EQ(*exitCode, 1) << "no device chosen: no usable program";
  }
}

}  // namespace
}  // namespace isp::e2e
