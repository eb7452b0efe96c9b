// Where nobody answers the updater's questions, its unattended bounds end
// what would otherwise repeat for ever: with --yes but no automation
// keyword, and once the program has been asked to end while it writes. A
// device that drops off the line in the middle of a write and comes back
// is then written and restarted; one that stays away ends the run within
// the bounds, never hanging the script that started it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

constexpr int kStepMs = 90000;
constexpr int kRunMs = 240000;
// The keypad's loader hears nothing after its fourth block write.
constexpr char kDeafAfter[] = "deaf=4";

class NobodyAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    older_ = MakeImage("older", "1.05", 1);
    newer_ = MakeImage("newer", "1.06", 2);
    updater_ = dir_.File("isp-updater");
    ASSERT_TRUE(BuildUpdater(dir_, newer_, updater_));
    port_ = dir_.File("port");
    flash_ = dir_.File("flash.bin");
    log_ = dir_.File("run.log");
  }

  std::string MakeImage(const std::string& name, const std::string& version, unsigned seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed " + std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  DevsimProcess Device(const std::string& deafFor) {
    return DevsimProcess({"--type", "1", "--image", older_, "--link", port_, "--dump", flash_,
                          "--fault", kDeafAfter, "--fault", "deaf-for=" + deafFor});
  }

  // The log ends with the exit code and, unless the run gave up, shows the
  // device restarted.
  void ExpectLogEnds(int exitCode, bool restarted) {
    const std::vector<std::string> lines = Lines(ReadText(log_));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("exit code " + std::to_string(exitCode)), std::string::npos)
        << lines.back();
    bool restartOk = false;
    for (const std::string& line : lines) {
      if (line.find("Restarting") != std::string::npos && line.find("ok") != std::string::npos) {
        restartOk = true;
      }
    }
    EXPECT_EQ(restartOk, restarted) << ReadText(log_);
  }

  ScratchDir dir_;
  std::string older_, newer_, updater_, port_, flash_, log_;
};

// --yes without a keyword: every question is answered Yes, but only as often
// as the bound allows (here once, by the settings file), so a device that
// stays silent ends the run with 4 instead of an endless "try again".
TEST_F(NobodyAnswers, YesWithoutKeywordEndsWithinItsBounds) {
  const std::string settings = dir_.File("isp.ini");
  const std::string text = "[run]\nretry_answers = 1\n";
  WriteAll(settings, std::vector<char>(text.begin(), text.end()));
  DevsimProcess devsim = Device("600000");
  ASSERT_EQ(devsim.FirstLine(kStartMs), port_) << devsim.Errors();

  ChildProcess run(updater_,
                   {"--console", "--yes", "--settings", settings, "--port", port_, "--log", log_},
                   dir_.File("stderr.txt"));
  EXPECT_EQ(run.Wait(kRunMs), 4) << run.Output() << ReadText(dir_.File("stderr.txt"));
  EXPECT_NE(run.Output().find("Gave up after 1 Yes answer to \"Error - try again ?\""),
            std::string::npos)
      << run.Output();
  ExpectLogEnds(4, false);
  ASSERT_EQ(devsim.Stop(SIGINT, kStartMs), 0) << devsim.Errors();
}

// RST on a console without a terminal: nobody is there to switch the device
// off and on, so the wait for its loader ends after open_wait_seconds with 3,
// as in automation, instead of waiting on an unwatched line for ever.
TEST_F(NobodyAnswers, PowerCycleWaitOfAConsoleWithoutTerminalEndsAfterItsBound) {
  const std::string settings = dir_.File("isp.ini");
  const std::string text = "[run]\nopen_wait_seconds = 2\n";
  WriteAll(settings, std::vector<char>(text.begin(), text.end()));
  DevsimProcess devsim(
      {"--type", "1", "--image", older_, "--link", port_, "--fault", "stay-in-app"});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port_) << devsim.Errors();

  ChildProcess run(updater_, {"--console", "--settings", settings, "--port", port_, "RST"},
                   dir_.File("stderr.txt"));
  EXPECT_EQ(run.Wait(kRunMs), 3) << run.Output() << ReadText(dir_.File("stderr.txt"));
  EXPECT_NE(run.Output().find("Waiting for ISP mode   ?"), std::string::npos) << run.Output();
  ASSERT_EQ(devsim.Stop(SIGINT, kStartMs), 0) << devsim.Errors();
}

// The window under FULLAUTO asks about a downgrade (the device holds a
// newer program) in a box; nobody clicks, and after its bound the question
// counts as No: the run ends with 3 and the program ends, instead of
// waiting for ever on an unwatched line.
TEST_F(NobodyAnswers, DowngradeQuestionInTheWindowEndsAfterItsBound) {
  const std::string newest = MakeImage("newest", "1.07", 3);
  const std::string settings = dir_.File("isp.ini");
  const std::string text = "[run]\nquestion_seconds = 2\n";
  WriteAll(settings, std::vector<char>(text.begin(), text.end()));
  DevsimProcess devsim({"--type", "1", "--image", newest, "--link", port_, "--dump", flash_});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port_) << devsim.Errors();

  const auto started = std::chrono::steady_clock::now();
  ChildProcess run(updater_, {"--settings", settings, "--port", port_, "--log", log_, "FULLAUTO"},
                   dir_.File("stderr.txt"), {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(run.Wait(kRunMs), 3) << ReadText(log_) << ReadText(dir_.File("stderr.txt"));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
      << "answered before its bound";
  ExpectLogEnds(3, true);
  ASSERT_EQ(devsim.Stop(SIGINT, kStartMs), 0) << devsim.Errors();
  EXPECT_TRUE(DumpHolds(flash_, newest, newest, ClassInfo(ImageClass::kA32)))
      << "the newer program stays";
}

// An end request while the retry question waits on the terminal (console,
// an operator who agreed to the update) or in its box (window, AUTO): the
// question is nobody's to answer any more, the run goes on by its bounds,
// the device comes back, and the run ends written, verified and restarted.
class EndRequestDuringQuestion : public NobodyAnswers,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(EndRequestDuringQuestion, WriteIsFinishedAndTheDeviceRestarted) {
  const bool window = GetParam();
  DevsimProcess devsim = Device("25000");
  ASSERT_EQ(devsim.FirstLine(kStartMs), port_) << devsim.Errors();
  {
    std::vector<std::string> args = {"--port", port_, "--log", log_};
    if (window) {
      args.push_back("AUTO");
    } else {
      args.insert(args.begin(), "--console");
    }
    ChildProcess run(updater_, args, dir_.File("stderr.txt"), {"QT_QPA_PLATFORM=offscreen"},
                     /*terminalInput=*/true);
    if (window) {
      // The window shows the question in a box; the log has the step before
      // Programming once Programming begins, and the question comes about
      // sixteen seconds of retries after the fourth block.
      ASSERT_TRUE(WaitForLine(log_, "Blank checking", kStepMs)) << ReadText(log_);
      std::this_thread::sleep_for(std::chrono::seconds(22));
    } else {
      ASSERT_TRUE(run.WaitForOutput("Continue ? [y/n]", kStepMs)) << run.Output();
      run.Type("y\n");
      ASSERT_TRUE(run.WaitForOutput("Error - try again ?", kStepMs)) << run.Output();
    }
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(kRunMs), 6) << run.Output() << ReadText(dir_.File("stderr.txt"));
    if (!window) {
      const std::string& out = run.Output();
      EXPECT_EQ(out.find("Error - try again ?"), out.rfind("Error - try again ?"))
          << "asked again after the end request: " << out;
    }
  }
  ExpectLogEnds(6, true);

  const CommandResult second =
      RunCommand(updater_ + " --console --port " + port_ + " FULLAUTO </dev/null", dir_);
  EXPECT_EQ(second.exitCode, 5) << second.out;
  ASSERT_EQ(devsim.Stop(SIGINT, kStartMs), 0) << devsim.Errors();
  EXPECT_TRUE(DumpHolds(flash_, newer_, older_, ClassInfo(ImageClass::kA32)));
}

INSTANTIATE_TEST_SUITE_P(Updater, EndRequestDuringQuestion, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Window" : "Console"; });

}  // namespace
}  // namespace isp::e2e
