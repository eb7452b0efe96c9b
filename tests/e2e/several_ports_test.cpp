// One command, several ports: an updater per port, at once, each on its own
// simulated keypad. A port whose device falls silent in the middle of a
// write, or whose line goes away with its simulator, ends by its own rules
// without stopping or slowing the others; the command ends with the worst
// exit code and prints the command line that retries exactly the failed ports.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "testkit/child_process.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;
using testsupport::ChildProcess;

constexpr int kPortsRunMs = 240000;

class SeveralPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    older_ = MakeImage("older", "1.05", 1);
    newer_ = MakeImage("newer", "1.06", 2);
    updater_ = dir_.File("isp-updater");
    ASSERT_TRUE(BuildUpdater(dir_, newer_, updater_));
    // A silent device is given up after one Yes answer instead of several.
    settings_ = dir_.File("isp.ini");
    const std::string text = "[run]\nretry_answers = 1\n";
    WriteAll(settings_, std::vector<char>(text.begin(), text.end()));
  }

  std::string MakeImage(const std::string& name, const std::string& version, unsigned seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed " + std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  // A keypad with the older program on port `n`, with `faults`.
  std::unique_ptr<DevsimProcess> Keypad(int n, const std::vector<std::string>& faults = {}) {
    std::vector<std::string> args = {"--type", "1",     "--image", older_,
                                     "--link", Port(n), "--dump",  Flash(n)};
    for (const std::string& fault : faults) {
      args.push_back("--fault");
      args.push_back(fault);
    }
    auto device = std::make_unique<DevsimProcess>(args);
    EXPECT_EQ(device->FirstLine(kStartMs), Port(n)) << device->Errors();
    return device;
  }

  std::string Port(int n) const { return dir_.File("port" + std::to_string(n)); }
  std::string Flash(int n) const { return dir_.File("flash" + std::to_string(n) + ".bin"); }

  ScratchDir dir_;
  std::string older_, newer_, updater_, settings_;
};

TEST_F(SeveralPorts, AFailedAndALostPortLeaveTheOthersWrittenAndAreNamedForARetry) {
  auto good1 = Keypad(1);
  auto silent = Keypad(2, {"deaf=4", "deaf-for=600000"});
  auto lost = Keypad(3);
  auto good4 = Keypad(4);

  std::vector<std::string> args = {"--console", "--settings", settings_};
  for (int n = 1; n <= 4; ++n) {
    args.push_back("--port");
    args.push_back(Port(n));
  }
  args.push_back("FULLAUTO");
  ChildProcess run(updater_, args, dir_.File("stderr.txt"));
  // Port 3's line goes away while its keypad is being written.
  ASSERT_TRUE(run.WaitForOutput(Port(3) + ": Programming", kPortsRunMs)) << run.Output();
  static_cast<void>(lost->Stop(SIGKILL, kStopMs));
  lost.reset();

  EXPECT_EQ(run.Wait(kPortsRunMs), 4) << run.Output() << ReadText(dir_.File("stderr.txt"));
  const std::string out = run.Output();
  EXPECT_NE(out.find(Port(1) + ": ended 6"), std::string::npos) << out;
  EXPECT_NE(out.find(Port(4) + ": ended 6"), std::string::npos) << out;
  EXPECT_EQ(out.find(Port(2) + ": ended 6"), std::string::npos) << out;
  EXPECT_EQ(out.find(Port(3) + ": ended 6"), std::string::npos) << out;
  // The retry line names ports 2 and 3, and no other.
  const std::string retry = Lines(out).back();
  EXPECT_NE(retry.find("--port " + Port(2) + " --port " + Port(3)), std::string::npos) << retry;
  EXPECT_EQ(retry.find(Port(1)), std::string::npos) << retry;
  EXPECT_EQ(retry.find(Port(4)), std::string::npos) << retry;
  EXPECT_NE(retry.find("FULLAUTO"), std::string::npos) << retry;

  ASSERT_EQ(good1->Stop(SIGINT, kStopMs), 0) << good1->Errors();
  ASSERT_EQ(good4->Stop(SIGINT, kStopMs), 0) << good4->Errors();
  ASSERT_EQ(silent->Stop(SIGINT, kStopMs), 0) << silent->Errors();
  for (const int n : {1, 4}) {
    EXPECT_TRUE(DumpHolds(Flash(n), newer_, older_, ClassInfo(ImageClass::kA32))) << "port " << n;
  }
}

// An end request (Ctrl+C) reaches every port's updater once: runs that have
// begun writing finish their write, and the command still ends with the
// worst code.
TEST_F(SeveralPorts, CtrlCEndsEveryPortByTheRulesOfOneRun) {
  auto first = Keypad(1);
  auto second = Keypad(2);
  ChildProcess run(
      updater_,
      {"--console", "--settings", settings_, "--port", Port(1), "--port", Port(2), "FULLAUTO"},
      dir_.File("stderr.txt"));
  ASSERT_TRUE(run.WaitForOutput(Port(1) + ": Programming", kPortsRunMs)) << run.Output();
  ASSERT_TRUE(run.WaitForOutput(Port(2) + ": Programming", kPortsRunMs)) << run.Output();
  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(kPortsRunMs), 6) << run.Output() << ReadText(dir_.File("stderr.txt"));
  ASSERT_EQ(first->Stop(SIGINT, kStopMs), 0) << first->Errors();
  ASSERT_EQ(second->Stop(SIGINT, kStopMs), 0) << second->Errors();
  for (const int n : {1, 2}) {
    EXPECT_TRUE(DumpHolds(Flash(n), newer_, older_, ClassInfo(ImageClass::kA32))) << "port " << n;
  }
}

}  // namespace
}  // namespace isp::e2e
