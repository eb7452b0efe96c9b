// Faults of the run met by the real programs in real time, against the
// device simulator on a pseudo-terminal: a program whose description's check
// wraps, a USB module reached through a link to its port, an automatic run
// in the window that fails before reaching the device, and an automatic run
// whose questions --yes answers while the device has fallen silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "e2e_support.h"
#include "support/description_sums.h"
#include "testkit/pty_process.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

// A run that would wait for ever ends here and fails the test.
constexpr int kFaultRunLimitSeconds = 240;
// The sum of a description whose check (13 plus the sum) is the first to wrap.
constexpr std::uint8_t kFirstWrappingSum = 243;

class RunFaultsOnPty : public ::testing::Test {
 protected:
  std::string Image(const std::string& name, const char* imageClass, int type,
                    const HeaderFields& fields, unsigned seed) {
    const std::string image = dir_.File(name + ".img");
    const std::string command = kPack + " image --class " + imageClass + " --type " +
                                std::to_string(type) + " --kind 3 --version " + fields.version +
                                " --date " + fields.date + " --text " + fields.text + " --seed " +
                                std::to_string(seed) + " -o " + image;
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  std::string Updater(const std::string& image) {
    const std::string updater = dir_.File("isp-updater");
    EXPECT_TRUE(BuildUpdater(dir_, image, updater));
    return updater;
  }

  std::string Settings(const std::string& text) {
    const std::string path = dir_.File("run.ini");
    WriteAll(path, std::vector<char>(text.begin(), text.end()));
    return path;
  }

  // The first run of `run` updates the device (6), the second finds the
  // same program (5); then the device is stopped and its dump holds `newer`.
  void UpdatedThenSame(const std::string& run, DevsimProcess& devsim, const std::string& dump,
                       const std::string& newer, const std::string& older,
                       const ImageClassInfo& info) {
    const CommandResult first = RunCommand(run, dir_);
    EXPECT_EQ(first.exitCode, 6) << first.out;
    const CommandResult second = RunCommand(run, dir_);
    EXPECT_EQ(second.exitCode, 5) << second.out;
    ASSERT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
    EXPECT_TRUE(DumpHolds(dump, newer, older, info));
  }

  static std::string Bounded(const std::string& command) {
    return "timeout " + std::to_string(kFaultRunLimitSeconds) + " " + command + " </dev/null";
  }

  ScratchDir dir_;
};

// A keypad, a family-B and a family-C device, each holding an older program
// and offered one whose 64 description bytes sum to 243: updated (6), then
// found the same (5), which needs the device's description read back.
TEST_F(RunFaultsOnPty, DescriptionWhoseCheckWrapsIsUpdatedThenFoundTheSame) {
  const struct {
    const char* imageClass;
    int type;
  } devices[] = {{"A32", 1}, {"B24", 23}, {"C32", 67}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.imageClass);
    const ImageClassInfo& info = ClassInfo(*ClassByName(d.imageClass));
    HeaderFields fields;
    fields.deviceType = static_cast<std::uint8_t>(d.type);
    fields.version = "1.06";
    fields.date = "2026-03-04";
    fields.text = "kp";
    const auto wrapping = test::WithHeaderSum(fields, kFirstWrappingSum);
    ASSERT_TRUE(wrapping);
    fields.version = "1.05";
    const std::string older = Image("older", d.imageClass, d.type, fields, 1);
    const std::string newer = Image("newer", d.imageClass, d.type, *wrapping, 2);
    const std::vector<char> bytes = ReadAll(newer);
    ASSERT_GE(bytes.size(), info.headerOffset + kHeaderSize);
    const auto header = bytes.begin() + info.headerOffset;
    EXPECT_EQ(
        std::accumulate(header, header + kHeaderSize, 0u,
                        [](unsigned sum, char b) { return sum + static_cast<std::uint8_t>(b); }) %
            256,
        kFirstWrappingSum)
        << "the image carries the header the test chose";

    const std::string updater = Updater(newer);
    const std::string port = dir_.File("port");
    const std::string dump = dir_.File("flash.bin");
    DevsimProcess devsim(
        {"--type", std::to_string(d.type), "--image", older, "--link", port, "--dump", dump});
    ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();
    UpdatedThenSame(Bounded(updater + " --console --port " + port + " FULLAUTO"), devsim, dump,
                    newer, older, info);
  }
}

// The USB module leaves its port while it switches to its loader and comes
// back as a new port behind the same name. The operator named the port by a
// link of their own: the re-plug still sees it go and come back.
TEST_F(RunFaultsOnPty, UsbModuleReachedThroughALinkToItsPort) {
  const ImageClassInfo& info = ClassInfo(ImageClass::kA32);
  HeaderFields fields;
  fields.version = "1.05";
  fields.date = "2026-03-04";
  fields.text = "usb";
  const std::string older = Image("older", "A32", 87, fields, 1);
  fields.version = "1.06";
  const std::string newer = Image("newer", "A32", 87, fields, 2);
  const std::string updater = Updater(newer);
  const std::string port = dir_.File("port");
  const std::string dump = dir_.File("flash.bin");
  DevsimProcess devsim({"--type", "87", "--image", older, "--link", port, "--dump", dump});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();
  const std::string byLink = dir_.File("by-id-usb-module");
  std::filesystem::create_symlink(port, byLink);
  // The system lists the simulator's port as it lists a USB adapter's.
  const std::string settings = Settings("[serial]\nextra_ports = " + port + "\n");

  UpdatedThenSame(
      Bounded(updater + " --console --settings " + settings + " --port " + byLink + " FULLAUTO"),
      devsim, dump, newer, older, info);
}

// The window under FULLAUTO, on the offscreen platform: a keypad found by a
// speed search that answers at no speed ends the run quietly, and the
// program still ends, with 3.
TEST_F(RunFaultsOnPty, WindowEndsAFullAutoRunThatFailedBeforeTheDevice) {
  HeaderFields fields;
  fields.version = "1.06";
  fields.date = "2026-03-04";
  fields.text = "search";
  const std::string updater = Updater(Image("keypad", "B24", 3, fields, 1));
  const std::string port = dir_.File("port");
  DevsimProcess devsim({"--type", "3", "--link", port, "--fault", "stay-in-app"});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const CommandResult result = RunCommand(
      Bounded("env QT_QPA_PLATFORM=offscreen " + updater + " --port " + port + " FULLAUTO"), dir_);
  EXPECT_EQ(result.exitCode, 3) << "124: the window did not end";
  EXPECT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
}

// --yes answers "Error - try again ?" for nobody: a device that falls silent
// while it is being written gets the bounded number of tries, and the run
// ends with 4, saying which bound it reached.
TEST_F(RunFaultsOnPty, YesAnswersToASilentDeviceAreBounded) {
  HeaderFields fields;
  fields.version = "1.05";
  fields.date = "2026-03-04";
  fields.text = "silent";
  const std::string older = Image("older", "A32", 1, fields, 1);
  fields.version = "1.06";
  const std::string updater = Updater(Image("newer", "A32", 1, fields, 2));
  const std::string port = dir_.File("port");
  // Past the identification and the erase, in the middle of the blocks.
  DevsimProcess devsim({"--type", "1", "--image", older, "--link", port, "--fault", "silence=40"});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();
  const std::string settings = Settings("[run]\nretry_answers = 1\n");

  const CommandResult result = RunCommand(Bounded(updater + " --console --yes --settings " +
                                                  settings + " --port " + port + " FULLAUTO"),
                                          dir_);
  EXPECT_EQ(result.exitCode, 4) << result.out;
  EXPECT_NE(result.out.find("Gave up after 1 Yes answer to \"Error - try again ?\""),
            std::string::npos)
      << result.out;
  EXPECT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
}

}  // namespace
}  // namespace isp::e2e
