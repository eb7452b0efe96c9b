// A production station in real time: the updater started once with
// --station against the device simulator, whose operator swaps one keypad
// after another on the same pseudo-terminal (some of them already holding
// the program). Each device is counted once, written or found the same,
// and the station ends with its summary and the worst outcome.
#include <gtest/gtest.h>

#include <algorithm>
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

// A station that waits for somebody who is not there ends here, not never.
constexpr int kStationLimitMs = 300000;
// Each device stays on the line a while after its restart, so that the
// station's first look for its removal finds it still there.
constexpr const char* kStayMs = "2500";

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class Station : public ::testing::Test {
 protected:
  std::string MakeImage(const std::string& name, const std::string& version, int seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class A32 --type 1 --version " + version +
                                " --text e2e --seed " + std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  void SetUp() override {
    older_ = MakeImage("older", "1.05", 1);
    newer_ = MakeImage("newer", "1.06", 2);
    ASSERT_TRUE(BuildUpdater(dir_, newer_, updater_));
  }

  // The simulator with the keypads in order, each holding `held`.
  std::unique_ptr<DevsimProcess> StartDevices(const std::vector<std::string>& held) {
    std::vector<std::string> args = {"--type", "1",      "--image", held.front(),     "--link",
                                     port_,    "--dump", flash_,    "--swap-stay-ms", kStayMs};
    for (std::size_t i = 1; i < held.size(); ++i)
      args.insert(args.end(), {"--next-image", held[i]});
    auto devsim = std::make_unique<DevsimProcess>(args);
    EXPECT_EQ(devsim->FirstLine(kStartMs), port_) << devsim->Errors();
    return devsim;
  }

  // Each device that was on the line now holds the program; those that held
  // it before were not written (their dump equals it all the same).
  void ExpectFlashes(const std::vector<std::string>& held, std::size_t devices) {
    for (std::size_t i = 0; i < devices; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_TRUE(DumpHolds(flash_ + "." + std::to_string(i + 1), newer_, held[i],
                            ClassInfo(ImageClass::kA32)));
    }
  }

  ScratchDir dir_;
  std::string older_;
  std::string newer_;
  const std::string updater_ = dir_.File("isp-updater");
  const std::string port_ = dir_.File("port");
  const std::string flash_ = dir_.File("flash.bin");
};

TEST_F(Station, ConsoleCountsFiveDevicesOnce) {
  const std::vector<std::string> held = {older_, newer_, older_, newer_, older_};
  const auto devsim = StartDevices(held);

  const std::string report = dir_.File("report.jsonl");
  const std::string run = "timeout " + std::to_string(kStationLimitMs / 1000) + " " + updater_ +
                          " --console --station --count 5 --report " + report + " --port " + port_ +
                          " </dev/null";
  const CommandResult station = RunCommand(run, dir_);
  // Written, the same, written, the same, written: the worst is "the same".
  EXPECT_EQ(station.exitCode, 5) << station.out;
  const std::string& out = station.out;
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(
        Occurrences(out, "Station: " + std::to_string(n) + (n == 1 ? " device:" : " devices:")), 1)
        << n << "\n"
        << out;
  }
  EXPECT_EQ(Occurrences(out, "Station: 6 devices"), 0) << out;
  EXPECT_NE(out.find("Station: 5 devices: 3 written, 2 the same, 0 failed\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Station ended: 5 devices: 3 written, 2 the same, 0 not written, 0 not "
                     "completed\nYield 100 %, "),
            std::string::npos)
      << out;
  EXPECT_EQ(Occurrences(out, "program successfully updated"), 3) << out;
  EXPECT_EQ(Occurrences(out, "Starting ISP mode"), 5) << "the looks in vain are not shown\n" << out;
  // Written once each, without a terminal.
  EXPECT_EQ(Occurrences(out, "Station: waiting for the next device\n"), 5) << out;
  EXPECT_NE(out.find("Exit code 5: "), std::string::npos) << out;
  // A report line for every device, and none for the looks in vain: the
  // outcomes in the devices' order.
  std::vector<std::string> lines;
  for (const std::string& line : Lines(ReadText(report))) {
    if (!line.empty()) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 5u) << ReadText(report);
  const int outcomes[] = {6, 5, 6, 5, 6};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_NE(lines[n].find("\"exit_code\":" + std::to_string(outcomes[n])), std::string::npos)
        << lines[n];
  }

  ASSERT_EQ(devsim->Stop(SIGINT, kStopMs), 0) << devsim->Errors();
  ExpectFlashes(held, held.size());
}

// Ctrl+C during the third device's write: the write goes on to its end
// (verified, restarted), the device is counted, and the station ends with
// its summary.
TEST_F(Station, CtrlCDuringAWriteFinishesItThenEnds) {
  const std::vector<std::string> held = {older_, newer_, older_, older_};
  const auto devsim = StartDevices(held);

  const std::string errors = dir_.File("stderr.txt");
  ChildProcess station(updater_, {"--console", "--station", "--port", port_}, errors);
  ASSERT_TRUE(station.WaitForOutput("Station: 2 devices", kStationLimitMs)) << station.Output();
  // The third device's write: the first "Programming" after the second count.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStationLimitMs);
  const std::size_t secondCount = station.Output().find("Station: 2 devices");
  while (station.Output().find("Programming", secondCount) == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << station.Output();
    station.WaitForOutput("\x01", 50);  // reads what has come
  }
  station.Signal(SIGINT);
  const auto exitCode = station.Wait(kStationLimitMs);
  const std::string& out = station.Output();
  // Written, the same, written.
  EXPECT_EQ(exitCode, 5) << out;
  const std::string third = out.substr(secondCount);
  EXPECT_NE(third.find("program successfully updated"), std::string::npos) << third;
  EXPECT_NE(third.find("Station: 3 devices: 2 written, 1 the same, 0 failed\n"), std::string::npos)
      << third;
  EXPECT_NE(third.find("Station ended: 3 devices: 2 written, 1 the same, 0 not written, 0 not "
                       "completed\n"),
            std::string::npos)
      << third;
  EXPECT_NE(third.find("Exit code 5: "), std::string::npos) << third;
  EXPECT_EQ(Occurrences(out, "Station: 4 devices"), 0) << out;
  EXPECT_NE(ReadText(errors).find("the station ends after it"), std::string::npos)
      << ReadText(errors);

  ASSERT_EQ(devsim->Stop(SIGINT, kStopMs), 0) << devsim->Errors();
  ExpectFlashes(held, 3);
}

// In the window (offscreen), a station of two devices ends by itself and
// leaves its summary on standard output for the script that started it.
TEST_F(Station, WindowStationOfTwoEndsByItself) {
  const std::vector<std::string> held = {older_, newer_};
  const auto devsim = StartDevices(held);

  const std::string run = "timeout " + std::to_string(kStationLimitMs / 1000) +
                          " env QT_QPA_PLATFORM=offscreen " + updater_ +
                          " --station --count 2 --port " + port_ + " </dev/null";
  const CommandResult station = RunCommand(run, dir_);
  EXPECT_EQ(station.exitCode, 5) << station.out;
  const std::vector<std::string> lines = Lines(station.out);
  ASSERT_EQ(lines.size(), 2u) << station.out;
  EXPECT_EQ(lines[0],
            "Station ended: 2 devices: 1 written, 1 the same, 0 not written, 0 not completed");
  EXPECT_EQ(lines[1].rfind("Yield 100 %, ", 0), 0u) << lines[1];

  ASSERT_EQ(devsim->Stop(SIGINT, kStopMs), 0) << devsim->Errors();
  ExpectFlashes(held, 2);
}

}  // namespace
}  // namespace isp::e2e
