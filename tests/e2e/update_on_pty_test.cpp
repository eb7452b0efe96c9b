// The updater's main job as a production script meets it, in real time: an
// updater built by the packaging tool, started as "--console --port PTY
// FULLAUTO" against the device simulator on a pseudo-terminal, updates a
// device that holds an older program and then finds the same program there.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "devsim/pty_process.h"
#include "e2e_support.h"
#include "package/image_class.h"

namespace isp::e2e {
namespace {

using devsim::pty::DevsimProcess;

constexpr int kStartMs = 10000;
constexpr int kStopMs = 10000;

// One device of a class letter, of a type whose entry needs no operator.
struct Device {
  const char* imageClass;
  int type;
  // Bytes of program data from the start of the image; 0: the packaging
  // tool's own (three quarters of the program area). The rest stays erased,
  // and erased blocks are never sent.
  std::size_t programBytes = 0;
};

void PrintTo(const Device& d, std::ostream* os) {
  *os << d.imageClass << " type " << d.type;
}

class UpdateOnPty : public ::testing::TestWithParam<Device> {
 protected:
  // An image of the device's class and type; `seed` draws its program.
  std::string MakeImage(const std::string& name, const std::string& version, unsigned seed) {
    const Device& d = GetParam();
    const std::string image = dir_.File(name + ".img");
    std::string command = kPack + " image --class " + d.imageClass + " --type " +
                          std::to_string(d.type) + " --version " + version + " --text e2e -o " +
                          image;
    if (d.programBytes == 0) {
      command += " --seed " + std::to_string(seed);
    } else {
      std::vector<char> data(d.programBytes);
      std::mt19937 random(seed);
      std::generate(data.begin(), data.end(), [&random] { return static_cast<char>(random()); });
      WriteAll(dir_.File(name + ".data"), data);
      command += " --data " + dir_.File(name + ".data");
    }
    EXPECT_EQ(RunCommand(command, dir_).exitCode, 0) << command;
    return image;
  }

  ScratchDir dir_;
};

TEST_P(UpdateOnPty, OlderProgramIsReplacedThenFoundTheSame) {
  const Device& d = GetParam();
  const ImageClassInfo& info = ClassInfo(*ClassByName(d.imageClass));
  const std::string older = MakeImage("older", "1.05", 1);
  const std::string newer = MakeImage("newer", "1.06", 2);
  const std::string updater = dir_.File("isp-updater");
  ASSERT_TRUE(BuildUpdater(dir_, newer, updater));

  const std::string port = dir_.File("port");
  const std::string flash = dir_.File("flash.bin");
  DevsimProcess devsim(
      {"--type", std::to_string(d.type), "--image", older, "--link", port, "--dump", flash});
  ASSERT_EQ(devsim.FirstLine(kStartMs), port) << devsim.Errors();

  const std::string run = updater + " --console --port " + port + " FULLAUTO </dev/null";
  const CommandResult first = RunCommand(run, dir_);
  EXPECT_EQ(first.exitCode, 6) << first.out;
  EXPECT_NE(first.out.find("program successfully updated"), std::string::npos) << first.out;
  const CommandResult second = RunCommand(run, dir_);
  EXPECT_EQ(second.exitCode, 5) << second.out;
  EXPECT_NE(second.out.find("the same"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("Programming"), std::string::npos) << second.out;

  ASSERT_EQ(devsim.Stop(SIGINT, kStopMs), 0) << devsim.Errors();
  // The program area holds the image; the loader's own blocks are untouched.
  EXPECT_TRUE(DumpHolds(flash, newer, older, info));
}

// One type of each class letter. D512 carries 32 KiB of program data, so
// that its 512 KiB program area, mostly erased, is written in seconds.
INSTANTIATE_TEST_SUITE_P(Console, UpdateOnPty,
                         ::testing::Values(Device{"A32", 1}, Device{"B24", 23}, Device{"C32", 67},
                                           Device{"D512", 35, 32768}),
                         [](const auto& info) {
                           return std::string(info.param.imageClass) + "_Type" +
                                  std::to_string(info.param.type);
                         });

}  // namespace
}  // namespace isp::e2e
