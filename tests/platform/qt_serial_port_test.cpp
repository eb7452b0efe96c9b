/*
 * Drives a QtSerialPort on the slave side of a pseudo-terminal while the test plays the device on
 * the master side, so no hardware is needed. The fixture gives each test a new pair and a closed
 * port; OpenPort joins them, then WritePort and ReadFromPort move bytes at the port's end, Send
 * and Receive at the far end. Line settings are read back through the master's descriptor. Where
 * both ends must act at once, the far end goes to a thread, which is joined before its results are
 * read; the port itself stays on the test's own thread.
 */
#include "platform/qt_serial_port.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "testkit/pty_pair.h"

namespace isp {
namespace {

using ::testing::Contains;
using ::testing::Not;
using testing::PtyPair;
using testing::ReadLineSettings;

// The values from 0 to 255 include those a terminal normally acts on, such as 0x03, 0x0D, 0x11 and
// 0x13. They come through unchanged only if the port has switched that handling off.
std::vector<std::uint8_t> EveryByteValue() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

std::vector<std::uint8_t> CountingBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // The i / 256 term shifts each block of 256 by one: byte 0 is 0, while byte 256 is 1792 + 1,
  // which is 1 when cut to eight bits. A lost or doubled block therefore shows up in the
  // comparison.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

class QtSerialPortTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so no test runs without a working
  // pair.
  void SetUp() override { ASSERT_TRUE(pty_.IsReady()); }

  // Returns the result instead of asserting it, because some tests expect the open to fail.
  bool OpenPort(std::uint32_t baud = 115200, Parity parity = Parity::kNone) {
    return port_.Open(pty_.SlavePath(), baud, parity);
  }

  // Takes bytes the way the link does: wait for the line, then drain it.
  std::vector<std::uint8_t> ReadFromPort(std::size_t count) {
    // Ends when `count` bytes are in or when 2 seconds pass in silence, so a short result means
    // bytes were missing. The size is tested before ReadByte, which leaves surplus bytes in the
    // port for the next read.
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count && port_.WaitReadable(2000)) {
      std::uint8_t b = 0;
      while (bytes.size() < count && port_.ReadByte(b)) bytes.push_back(b);
    }
    return bytes;
  }

  bool WritePort(const std::vector<std::uint8_t>& bytes) {
    return port_.Write(bytes.data(), bytes.size());
  }

  // Declared before the port so that it is destroyed after it: the port closes while its line
  // still exists.
  PtyPair pty_;
  QtSerialPort port_;
};

TEST_F(QtSerialPortTest, EveryByteValueCrossesUnchangedBothWays) {
  ASSERT_TRUE(OpenPort());
  const auto bytes = EveryByteValue();

  EXPECT_TRUE(WritePort(bytes));
  EXPECT_EQ(pty_.Receive(bytes.size(), 2000), bytes);

  ASSERT_TRUE(pty_.Send(bytes));
  EXPECT_EQ(ReadFromPort(bytes.size()), bytes);
}

TEST_F(QtSerialPortTest, LongStreamsArriveWholeAndInOrder) {
  ASSERT_TRUE(OpenPort());
  // 64 KiB is more than a terminal can be relied on to buffer. With both ends on one thread, the
  // writer could wait for room that nobody is making.
  const auto stream = CountingBytes(64 * 1024);

  std::thread sender([&] { pty_.Send(stream); });
  const auto received = ReadFromPort(stream.size());
  sender.join();
  EXPECT_EQ(received, stream);

  // Belongs to the receiver thread until the join; reading it earlier would be a data race.
  std::vector<std::uint8_t> atFarEnd;
  std::thread receiver([&] { atFarEnd = pty_.Receive(stream.size(), 5000); });
  EXPECT_TRUE(WritePort(stream));
  receiver.join();
  EXPECT_EQ(atFarEnd, stream);
}

// The speeds come from whole divisors: 115200 / 4 is 28800 and 115200 / 18 is 6400.
TEST_F(QtSerialPortTest, EveryLineSpeedOfTheLoadersReachesTheLine) {
  // 115200 divided by each divisor the device families use; 28800 and 6400
  // are outside the classic termios table.
  for (const std::uint32_t baud :
       {115200u, 57600u, 38400u, 28800u, 19200u, 9600u, 6400u, 4800u, 1200u}) {
    SCOPED_TRACE(baud);
    // The port is still open from the pass before, so this also shows that opening again applies
    // the new speed.
    ASSERT_TRUE(OpenPort(baud));
    EXPECT_EQ(ReadLineSettings(pty_.Master()).speed, baud);
  }
  // Reopening at a lower speed after a custom one.
  ASSERT_TRUE(OpenPort(6400));
  // 4800 is an ordinary speed, and the custom 6400 set just before must not linger on the line.
  ASSERT_TRUE(OpenPort(4800));
  EXPECT_EQ(ReadLineSettings(pty_.Master()).speed, 4800u);
}

TEST_F(QtSerialPortTest, ParityReachesTheLine) {
  // A pseudo-terminal keeps the odd/even choice but always clears the
  // parity-enable bit, so only odd against the others is visible here.
  const struct {
    // Odd comes first, so the passes after it also show that the odd bit is cleared again.
    Parity parity;
    bool odd;
  } cases[] = {{Parity::kOdd, true}, {Parity::kEven, false}, {Parity::kNone, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.parity));
    ASSERT_TRUE(OpenPort(4800, c.parity));
    EXPECT_EQ(ReadLineSettings(pty_.Master()).oddParity, c.odd);
    EXPECT_EQ(ReadLineSettings(pty_.Master()).speed, 4800u);
  }
}

// Two port objects compete for one path. The second must fail without disturbing the first, and
// must succeed once the first has closed.
TEST_F(QtSerialPortTest, PortHeldOpenIsRefusedToAnotherUserUntilClosed) {
  ASSERT_TRUE(OpenPort());
  QtSerialPort other;
  EXPECT_FALSE(other.Open(pty_.SlavePath(), 115200, Parity::kNone));
  EXPECT_FALSE(other.IsOpen());

  // The holder keeps working after the refused attempt.
  ASSERT_TRUE(pty_.Send({0x5A}));
  EXPECT_EQ(ReadFromPort(1), std::vector<std::uint8_t>{0x5A});

  port_.Close();
  EXPECT_TRUE(other.Open(pty_.SlavePath(), 115200, Parity::kNone));
}

TEST_F(QtSerialPortTest, OpeningAnotherPortReleasesTheFirst) {
  PtyPair second;
  ASSERT_TRUE(second.IsReady());
  ASSERT_TRUE(OpenPort());
  ASSERT_TRUE(port_.Open(second.SlavePath(), 9600, Parity::kNone));

  QtSerialPort other;
  // This could not succeed if the first line were still held, since a held port is refused to
  // another user.
  EXPECT_TRUE(other.Open(pty_.SlavePath(), 9600, Parity::kNone));
}

TEST_F(QtSerialPortTest, ReadByteNeverWaits) {
  ASSERT_TRUE(OpenPort());
  // A value that is never sent here, so the checks below can only match what ReadByte stored.
  std::uint8_t b = 0xEE;
  EXPECT_FALSE(port_.ReadByte(b));

  ASSERT_TRUE(pty_.Send({0x01, 0x02}));
  ASSERT_TRUE(port_.WaitReadable(2000));
  EXPECT_TRUE(port_.ReadByte(b));
  EXPECT_EQ(b, 0x01);
  EXPECT_TRUE(port_.ReadByte(b));
  EXPECT_EQ(b, 0x02);
  EXPECT_FALSE(port_.ReadByte(b));

  // Polling alone, as the receive path does, fetches from the driver too.
  ASSERT_TRUE(pty_.Send({0x03}));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool got = false;
  // No WaitReadable in this loop: ReadByte must fetch the byte by itself. The time limit turns a
  // port that never does so into a failure instead of a hang.
  while (!(got = port_.ReadByte(b)) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::yield();
  ASSERT_TRUE(got);
  EXPECT_EQ(b, 0x03);
}

TEST_F(QtSerialPortTest, WaitReadableEndsOnArrivalOrAfterSilence) {
  ASSERT_TRUE(OpenPort());
  EXPECT_FALSE(port_.WaitReadable(50));

  std::thread lateSender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    pty_.Send({0x3F});
  });
  // The limit is far above the sender's 30 ms delay, so even a slow machine gets its byte in time.
  EXPECT_TRUE(port_.WaitReadable(10000));
  lateSender.join();
  std::uint8_t b = 0;
  ASSERT_TRUE(port_.ReadByte(b));
  EXPECT_EQ(b, 0x3F);

  // A byte already taken from the driver but not yet read counts as readable.
  ASSERT_TRUE(pty_.Send({0x10, 0x20}));
  ASSERT_TRUE(port_.WaitReadable(2000));
  ASSERT_TRUE(port_.ReadByte(b));
  // With a wait of 0 there is no time for anything new to arrive. The 0x20 may already sit in the
  // port's own buffer, where asking the driver alone would miss it.
  EXPECT_TRUE(port_.WaitReadable(0));
  ASSERT_TRUE(port_.ReadByte(b));
  EXPECT_EQ(b, 0x20);
}

TEST_F(QtSerialPortTest, BadPortNamesAndSpeedsFailCleanly) {
  // An empty name, missing devices, a device that is no terminal and a folder: each must leave the
  // port closed.
  for (const char* name : {"", "/dev/isp-no-such-port", "/dev/null", "/tmp", "no-such-port"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(port_.Open(name, 115200, Parity::kNone));
    EXPECT_FALSE(port_.IsOpen());
  }
  EXPECT_FALSE(OpenPort(0));
  // This is 2 to the power of 31, the first value that does not fit a signed 32-bit speed.
  EXPECT_FALSE(OpenPort(0x80000000u));
  EXPECT_FALSE(port_.IsOpen());
  // A failed open leaves the line free.
  EXPECT_TRUE(OpenPort(9600));
}

TEST_F(QtSerialPortTest, ClosedPortDoesNothing) {
  // Run on a port that was never opened and again on one closed after use. It ends with a Close of
  // its own, so closing a closed port is covered too.
  const auto check = [this] {
    EXPECT_FALSE(port_.IsOpen());
    std::uint8_t b = 0;
    EXPECT_FALSE(port_.ReadByte(b));
    EXPECT_FALSE(port_.WaitReadable(10));
    EXPECT_FALSE(port_.Cts());
    port_.SetDtr(true);
    port_.SetRts(true);
    EXPECT_FALSE(WritePort({1, 2, 3}));
    port_.Close();
  };
  check();
  ASSERT_TRUE(OpenPort());
  // Left unread on purpose: once the port is closed, ReadByte must not hand out a byte that
  // arrived before.
  ASSERT_TRUE(pty_.Send({0x55}));
  port_.Close();
  check();
}

TEST_F(QtSerialPortTest, ModemLineCallsLeaveALineWithoutModemLinesWorking) {
  // A pseudo-terminal has no DTR, RTS or CTS: the calls fail inside the
  // driver, which must not be taken for a lost device.
  ASSERT_TRUE(OpenPort());
  port_.SetDtr(true);
  port_.SetRts(true);
  EXPECT_FALSE(port_.Cts());
  port_.SetDtr(false);
  port_.SetRts(false);

  // Traffic both ways after the failed calls proves that the port still counts as open.
  EXPECT_TRUE(WritePort({0xA5}));
  EXPECT_EQ(pty_.Receive(1, 2000), std::vector<std::uint8_t>{0xA5});
  ASSERT_TRUE(pty_.Send({0x5A}));
  EXPECT_EQ(ReadFromPort(1), std::vector<std::uint8_t>{0x5A});
}

// However the loss is met, the port counts as closed from then on, reports
// its writes as failed, and closes and reopens cleanly.
TEST_F(QtSerialPortTest, DeviceThatDisappearsIsReportedAndClosesCleanly) {
  const struct {
    const char* name;
    // Carries out one way of noticing the loss. The checks that follow it are the same for each
    // way.
    std::function<void(QtSerialPort&)> meet;
  } encounters[] = {
      {"a wait for input", [](QtSerialPort& port) { EXPECT_FALSE(port.WaitReadable(50)); }},
      {"a write",
       [](QtSerialPort& port) {
         const auto bytes = EveryByteValue();
         EXPECT_FALSE(port.Write(bytes.data(), bytes.size()));
       }},
      // Nobody calls the port; the application's event loop meets the loss.
      {"the event loop",
       [](QtSerialPort& port) {
         // Only event processing happens here, so the port must notice the loss through its own
         // notifications. After 5 seconds the loop gives up, and the IsOpen check below reports
         // the failure.
         const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         while (port.IsOpen() && std::chrono::steady_clock::now() < giveUp)
           QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
       }},
  };
  for (const auto& encounter : encounters) {
    SCOPED_TRACE(encounter.name);
    // Each pass needs its own pair, because closing the master ends it. The port object is shared,
    // so each later pass also reopens a port that has lost its device.
    PtyPair pty;
    ASSERT_TRUE(pty.IsReady());
    ASSERT_TRUE(port_.Open(pty.SlavePath(), 115200, Parity::kNone));
    const std::uint8_t probe = 0x42;
    // Shows that the line worked before the loss, so the failures afterwards are due to the loss
    // alone.
    ASSERT_TRUE(port_.Write(&probe, 1));
    ASSERT_EQ(pty.Receive(1, 2000), std::vector<std::uint8_t>{probe});

    // Closing the master hangs up the slave side, which to the port looks like an unplugged
    // device.
    pty.CloseMaster();
    encounter.meet(port_);
    EXPECT_FALSE(port_.IsOpen());
    EXPECT_FALSE(port_.Write(&probe, 1));
    std::uint8_t b = 0;
    EXPECT_FALSE(port_.ReadByte(b));
    EXPECT_FALSE(port_.WaitReadable(10));

    port_.Close();
    EXPECT_FALSE(port_.IsOpen());
  }

  PtyPair replacement;
  ASSERT_TRUE(replacement.IsReady());
  ASSERT_TRUE(port_.Open(replacement.SlavePath(), 9600, Parity::kNone));
  ASSERT_TRUE(replacement.Send({0x42}));
  ASSERT_TRUE(port_.WaitReadable(2000));
  std::uint8_t b = 0;
  ASSERT_TRUE(port_.ReadByte(b));
  EXPECT_EQ(b, 0x42);
  const std::uint8_t reply = 0x24;
  EXPECT_TRUE(port_.Write(&reply, 1));
  EXPECT_EQ(replacement.Receive(1, 2000), std::vector<std::uint8_t>{reply});
}

TEST_F(QtSerialPortTest, ExtraPortsArePresentedWhileTheyExist) {
  const std::string missing = "/dev/isp-no-such-port";
  // The same path is given twice and must be listed once; the missing one must not be listed at
  // all.
  QtSerialPort lister({pty_.SlavePath(), missing, pty_.SlavePath()});

  const auto listed = lister.ListPorts();
  EXPECT_EQ(std::count(listed.begin(), listed.end(), pty_.SlavePath()), 1);
  EXPECT_THAT(listed, Not(Contains(missing)));
  EXPECT_TRUE(lister.Open(pty_.SlavePath(), 115200, Parity::kNone));

  // The new list replaces the old one. The port is still open at this point, which does not keep
  // it listed.
  lister.SetExtraPorts({});
  EXPECT_THAT(lister.ListPorts(), Not(Contains(pty_.SlavePath())));
}

// The USB modules' re-plug asks whether the chosen port is listed again; the
// operator may have named it by a link or by its bare system name.
TEST_F(QtSerialPortTest, PortsAreComparedByTheDeviceTheyLeadTo) {
  // The process number keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("isp-same-port-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string link = (folder / "by-id").string();
  const std::string linkToLink = (folder / "by-path").string();
  std::filesystem::create_symlink(pty_.SlavePath(), link);
  std::filesystem::create_symlink(link, linkToLink);
  const std::string bare = pty_.SlavePath().substr(std::string("/dev/").size());  // pts/N
  // Leads to nothing, so it does not even match itself: two names are the same port only if they
  // reach a device that exists.
  const std::string dangling = (folder / "gone").string();
  std::filesystem::create_symlink(folder / "nothing-here", dangling);

  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {pty_.SlavePath(), pty_.SlavePath(), true},
      {pty_.SlavePath(), link, true},
      {linkToLink, pty_.SlavePath(), true},
      {pty_.SlavePath(), "/dev/" + bare, true},
      {pty_.SlavePath(), "/dev/null", false},
      {dangling, dangling, false},
      {"/dev/isp-no-such-port", "/dev/isp-no-such-port", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(port_.SamePort(c.a, c.b), c.same);
    // Asked both ways round, since the answer must not depend on which name comes first.
    EXPECT_EQ(port_.SamePort(c.b, c.a), c.same);
  }
  // Removes the links themselves, not what they point to, so the terminal is untouched.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace isp
