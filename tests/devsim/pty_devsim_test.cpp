// The isp-devsim program on a pseudo-terminal, in real time, reached through
// its link with the product's serial port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "devices/device_entry_table.h"
#include "devices/image_class.h"
#include "devsim/pty_tool.h"
#include "link/link.h"
#include "link/serial_line.h"
#include "platform/qt_host.h"
#include "platform/qt_serial_port.h"
#include "testkit/integration_rig.h"
#include "testkit/pty_process.h"
#include "testkit/recording_progress.h"
#include "testkit/scripted_operator.h"

namespace isp::devsim::pty {
namespace {

using Clock = std::chrono::steady_clock;
using integration::AwaitPrompt;
using integration::ReadyExchange;

constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

TEST(PtyDevsim, PowerCycledKeypadPromptsAt9600) {
  TempDir dir;
  const std::string path = dir.Path("port");
  DevsimProcess devsim({"--type", "1", "--power-cycle", "--link", path});
  ASSERT_EQ(devsim.FirstLine(kStartMs), path);

  QtSerialPort port;
  ASSERT_TRUE(port.Open(path, 9600, Parity::kNone));
  std::string heard;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (heard.size() < 3 && Clock::now() < deadline) {
    std::uint8_t b = 0;
    if (port.WaitReadable(50) && port.ReadByte(b)) heard.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(heard, "???");
  port.Close();

  // At another speed the same prompts arrive as garbage.
  ASSERT_TRUE(port.Open(path, 19200, Parity::kNone));
  heard.clear();
  while (heard.size() < 3 && port.WaitReadable(500)) {
    std::uint8_t b = 0;
    while (port.ReadByte(b)) heard.push_back(static_cast<char>(b));
  }
  EXPECT_FALSE(heard.empty());
  EXPECT_EQ(heard.find('?'), std::string::npos);
  port.Close();

  EXPECT_EQ(devsim.Stop(SIGINT, kStopMs), 0);
  EXPECT_FALSE(Exists(path)) << "the link is removed at exit";
}

// Three blank checks of an erased class-A32 device sent at once: 3 x 129
// replies leave back to back, 10 bits each at 9600 bit/s. However busy the
// machine, they cannot all have arrived sooner than the line carries them
// (the exact spread is measured by bench/bench_pty_pacing).
TEST(PtyDevsim, RepliesNeverArriveFasterThanTheLine) {
  TempDir dir;
  const std::string path = dir.Path("port");
  DevsimProcess devsim({"--type", "1", "--class", "A32", "--power-cycle", "--link", path});
  ASSERT_EQ(devsim.FirstLine(kStartMs), path);
  Tool tool(path, 1, ImageClass::kA32);
  tool.EnterKeypad();

  constexpr std::size_t kReplies = 3;
  const std::size_t replyLength = 8192 / ClassInfo(ImageClass::kA32).blankCheckStep + 1;
  const PacedReplies replies = tool.CollectBlankChecks(kReplies, replyLength);
  const std::string reply = std::string(replyLength - 1, '.') + "+";
  ASSERT_EQ(replies.heard, reply + reply + reply);

  const double lineMs = replies.heard.size() * 10 * 1000.0 / 9600;
  EXPECT_GE(replies.SinceSentMs(), lineMs);
  EXPECT_EQ(devsim.Stop(SIGTERM, kStopMs), 0);
}

std::vector<std::uint8_t> RandomImage(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Blocks written through the link over the pseudo-terminal: the flash that
// --dump writes at exit holds them, and the rest of the program area is
// erased.
TEST(PtyDevsim, DumpHoldsTheBlocksWrittenThroughTheLink) {
  TempDir dir;
  const std::string path = dir.Path("port");
  const std::string imagePath = dir.Path("image.bin");
  const std::string dumpPath = dir.Path("flash.bin");
  const ImageClassInfo& info = ClassInfo(ImageClass::kB24);
  const auto image = RandomImage(info.imageLength, 1);
  std::ofstream(imagePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  DevsimProcess devsim(
      {"--type", "1", "--power-cycle", "--image", imagePath, "--link", path, "--dump", dumpPath});
  ASSERT_EQ(devsim.FirstLine(kStartMs), path);

  Tool tool(path, 1, ImageClass::kB24);
  tool.EnterKeypad();
  EXPECT_EQ(tool.link.ISPexec(ShortStr{':', 0xF6, 0xFF}, false),
            WaitEnd::kDone);  // type 1's fast word: 38400 bit/s
  ASSERT_TRUE(tool.line.RSinit(3, 'N'));
  integration::OpenFlash(tool.link);
  integration::EraseFlash(tool.link);
  const std::vector<int> blocks = {0, 5, info.blocks - 1};
  const auto data = RandomImage(blocks.size() * kBlockSize, 2);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(tool.link.ISPexec(
                  integration::BlockWrite(info, blocks[i], data.data() + i * kBlockSize), true),
              WaitEnd::kDone);
    ASSERT_FALSE(tool.link.control().Aborted());
  }
  EXPECT_TRUE(tool.op.questions.empty());
  tool.line.RSdone();
  ASSERT_EQ(devsim.Stop(SIGTERM, kStopMs), 0) << devsim.Errors();

  std::ifstream in(dumpPath, std::ios::binary);
  const std::vector<std::uint8_t> dump{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  std::vector<std::uint8_t> expected(info.imageLength, 0xFF);
  std::copy(image.begin() + info.ProgramAreaBytes(), image.end(),
            expected.begin() + info.ProgramAreaBytes());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(i * kBlockSize), kBlockSize,
                expected.begin() + blocks[i] * kBlockSize);
  }
  EXPECT_EQ(dump, expected);
}

// Every type of the catalogue is served: the port's path comes, and the
// program ends cleanly on SIGTERM, taking its link with it. A few run at a
// time.
TEST(PtyDevsim, EveryCatalogueTypeIsServed) {
  TempDir dir;
  const auto& rows = DeviceEntryTable();
  constexpr std::size_t kAtOnce = 8;
  for (std::size_t from = 0; from < rows.size(); from += kAtOnce) {
    std::vector<std::unique_ptr<DevsimProcess>> batch;
    std::vector<std::string> paths;
    for (std::size_t i = from; i < std::min(rows.size(), from + kAtOnce); ++i) {
      paths.push_back(dir.Path("port" + std::to_string(rows[i].code)));
      batch.push_back(std::make_unique<DevsimProcess>(std::vector<std::string>{
          "--type", std::to_string(rows[i].code), "--power-cycle", "--link", paths.back()}));
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
      EXPECT_EQ(batch[i]->FirstLine(kStartMs), paths[i]);
      EXPECT_TRUE(Exists(paths[i]));
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
      EXPECT_EQ(batch[i]->Stop(SIGTERM, kStopMs), 0) << paths[i] << batch[i]->Errors();
      EXPECT_FALSE(Exists(paths[i]));
    }
  }
}

// A USB module leaves the port while it switches to its loader: the link is
// gone for a while, then leads to a new pseudo-terminal that opens again.
TEST(PtyDevsim, UsbModuleLeavesAndComesBack) {
  TempDir dir;
  const std::string path = dir.Path("port");
  DevsimProcess devsim({"--type", "87", "--link", path});
  ASSERT_EQ(devsim.FirstLine(kStartMs), path);
  QtSerialPort port;
  ASSERT_TRUE(port.Open(path, 115200, Parity::kNone));
  const ShortStr frame = std::get<UsbEntry>(FindDeviceEntry(87)->off.args).frame;
  port.Write(frame.data(), frame.size());
  std::string heard;
  while (heard.size() < 9 && port.WaitReadable(1000)) {
    std::uint8_t b = 0;
    while (port.ReadByte(b)) heard.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(heard, "ISP ready");

  const auto waitFor = [&](bool present) {
    const auto deadline = Clock::now() + std::chrono::seconds(4);
    while (Exists(path) != present && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Exists(path) == present;
  };
  EXPECT_TRUE(waitFor(false));
  port.Close();
  EXPECT_TRUE(waitFor(true));
  EXPECT_TRUE(port.Open(path, 115200, Parity::kNone));
  port.Close();
  EXPECT_EQ(devsim.Stop(SIGTERM, kStopMs), 0);
}

// Command lines that cannot be served end at once with a message.
TEST(PtyDevsim, BadCommandLinesAreRefused) {
  TempDir dir;
  const std::string path = dir.Path("port");
  const std::string missing = dir.Path("missing.bin");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--link", path}, "--type is required"},
      {{"--type", "1"}, "--link is required"},
      {{"--type", "0", "--link", path}, "not in the catalogue"},
      {{"--type", "300", "--link", path}, "--type needs a number"},
      {{"--type", "1", "--link", path, "--fault", "bogus"}, "unknown fault"},
      {{"--type", "1", "--link", path, "--fault", "lose=1.5"}, "probability"},
      {{"--type", "1", "--link", path, "--fault", "silence"}, "needs a value"},
      {{"--type", "1", "--link", path, "--fault", "protected=1"}, "takes no value"},
      {{"--type", "1", "--link", path, "--image", missing}, "cannot read"},
      {{"--type", "1", "--link", path, "--image", missing, "--version", "1.00"},
       "do not go together"},
      {{"--type", "1", "--link", path, "--version", "1.0x"}, "bad description"},
      {{"--type", "1", "--link", path, "--loader", "new"}, "--loader"},
      {{"--type", "1", "--link", path, "--class", "Z9"}, "unknown image class"},
      {{"--type", "1", "--link", path, "--lang", "KLINGON"}, "unknown language"},
      {{"--type", "1", "--link", path, "--frobnicate"}, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    DevsimProcess devsim(c.args);
    EXPECT_EQ(devsim.Wait(kStopMs), 2);
    EXPECT_NE(devsim.Errors().find(c.message), std::string::npos) << devsim.Errors();
    EXPECT_FALSE(Exists(path));
  }
}

// A file that is not a link is never replaced by the port's link.
TEST(PtyDevsim, RefusesToReplaceAFile) {
  TempDir dir;
  const std::string path = dir.Path("port");
  std::ofstream(path) << "keep me";
  DevsimProcess devsim({"--type", "1", "--link", path});
  EXPECT_EQ(devsim.Wait(kStopMs), 1);
  EXPECT_NE(devsim.Errors().find("not a symbolic link"), std::string::npos) << devsim.Errors();
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "keep me");
}

}  // namespace
}  // namespace isp::devsim::pty
