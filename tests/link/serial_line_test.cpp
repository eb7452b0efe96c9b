/*
 * Drives SerialLine against a simulated port on a virtual clock and judges it mainly by what
 * reaches that port: opens, closes, modem lines and written bytes. A port is opened either by name
 * with RSopen or through an earlier SetChosenPort with RSinit. Bytes then go out directly with
 * RSwrite, or gather through RSadd until the buffer fills or RSflush sends them, and RSdone ends
 * the session. The closing tests take the device away and follow PortLost until the port is closed
 * again. Rigs are never shared between tests, so no state carries over.
 */
#include "link/serial_line.h"

#include <gtest/gtest.h>

#include "loader_side.h"
#include "testkit/fake_serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp {
namespace {

using linktest::Bytes;

// The order of the members matters: they are constructed from top to bottom, and port needs clock
// while line needs both.
struct LineRig {
  testkit::VirtualClockHost clock;
  testkit::FakeSerialPort port{clock};
  SerialLine line{port, clock};

  // Only these two names exist in a rig, which makes "COM9" below a port that cannot be opened.
  LineRig() { port.ports = {"COM1", "COM2"}; }
};

TEST(RSopen, SpeedFromDivisorAndParityFromLetter) {
  struct Case {
    std::uint16_t divisor;
    char parity;
    std::uint32_t baud;
    Parity expected;
  };
  // The speed is 115200 divided by the divisor, rounded down: 12 gives 9600 and 7 gives 16457
  // (from 16457.14). The parity letter counts in either case, and a letter such as 'x' means no
  // parity.
  const Case cases[] = {
      {1, 'N', 115200, Parity::kNone}, {2, 'e', 57600, Parity::kEven},
      {3, 'E', 38400, Parity::kEven},  {4, 'o', 28800, Parity::kOdd},
      {6, 'O', 19200, Parity::kOdd},   {12, 'x', 9600, Parity::kNone},
      {18, 'N', 6400, Parity::kNone},  {24, 'E', 4800, Parity::kEven},
      {96, 'n', 1200, Parity::kNone},  {7, 'N', 16457, Parity::kNone},
  };
  for (const auto& c : cases) {
    LineRig rig;
    ASSERT_TRUE(rig.line.RSopen("COM2", c.divisor, c.parity));
    ASSERT_NE(rig.port.LastOpen(), nullptr);
    EXPECT_EQ(rig.port.LastOpen()->name, "COM2");
    EXPECT_EQ(rig.port.LastOpen()->baud, c.baud) << c.divisor;
    EXPECT_EQ(rig.port.LastOpen()->parity, c.expected) << c.parity;
    // RSopen leaves both modem lines down; raising them is what RSinit adds.
    EXPECT_FALSE(rig.port.dtr);
    EXPECT_FALSE(rig.port.rts);
  }
}

TEST(RSopen, ReopensAndRefusesDivisorZero) {
  LineRig rig;
  ASSERT_TRUE(rig.line.RSopen("COM1", 1, 'N'));
  ASSERT_TRUE(rig.line.RSopen("COM1", 24, 'N'));  // closes first: the port is exclusive
  EXPECT_EQ(rig.port.closes, 1);
  // A refused divisor also costs the port that was open before: the line ends up closed, not still
  // on COM1.
  EXPECT_FALSE(rig.line.RSopen("COM1", 0, 'N'));
  EXPECT_FALSE(rig.line.IsOpen());
  EXPECT_FALSE(rig.line.RSopen("COM9", 1, 'N'));
  EXPECT_FALSE(rig.line.IsOpen());
}

TEST(RSinit, OpensTheChosenPortWithTheLinesUp) {
  LineRig rig;
  rig.line.SetChosenPort("COM2");
  // The port must be open first, because RSadd drops its bytes without one and there would be
  // nothing waiting for RSinit to clear.
  rig.line.RSopen("COM2", 1, 'N');
  rig.line.RSadd("abc");
  ASSERT_EQ(rig.line.TxCount(), 3);
  ASSERT_TRUE(rig.line.RSinit(12, 'N'));
  EXPECT_EQ(rig.line.TxCount(), 0);
  EXPECT_TRUE(rig.port.dtr);
  EXPECT_TRUE(rig.port.rts);
  EXPECT_EQ(rig.port.LastOpen()->baud, 9600u);
}

TEST(RSinit, WithoutAChoiceLeavesAnOpenPortOpen) {
  LineRig rig;
  ASSERT_TRUE(rig.line.RSopen("COM1", 1, 'N'));
  // No port was chosen, so RSinit fails before it touches the open one; the count of opens stays
  // at 1.
  EXPECT_FALSE(rig.line.RSinit(1, 'N'));
  EXPECT_TRUE(rig.line.IsOpen());
  EXPECT_EQ(rig.port.opens.size(), 1u);
}

TEST(RSinit, PortHeldElsewhereFailsAndIsClosed) {
  LineRig rig;
  rig.port.busy = {"COM2"};
  rig.line.SetChosenPort("COM2");
  ASSERT_TRUE(rig.line.RSopen("COM1", 1, 'N'));
  EXPECT_FALSE(rig.line.RSinit(1, 'N'));
  // Unlike the missing choice above, a failed open comes after COM1 was given up, so neither port
  // is open.
  EXPECT_FALSE(rig.line.IsOpen());
}

TEST(RSadd, FullBufferIsWrittenAtOnce) {
  LineRig rig;
  rig.line.SetChosenPort("COM1");
  ASSERT_TRUE(rig.line.RSinit(1, 'N'));
  std::vector<std::uint8_t> all;
  for (int part = 0; part < 5; ++part) {
    std::string text(206, static_cast<char>('a' + part));
    // Part 0 thus starts with a zero byte, which has to travel as data and not end the text.
    text[0] = static_cast<char>(part);
    all.insert(all.end(), text.begin(), text.end());
    rig.line.RSadd(ShortStr(text));
  }
  // Four parts make 824 bytes and the fifth brings 1030, so 1024 go out at once and 6 stay
  // waiting.
  ASSERT_EQ(rig.port.writes.size(), 1u);
  EXPECT_EQ(rig.port.writes[0].bytes.size(), 1024u);
  EXPECT_EQ(rig.line.TxCount(), 6);
  rig.line.RSflush();
  ASSERT_EQ(rig.port.writes.size(), 2u);
  EXPECT_EQ(rig.port.writes[1].bytes.size(), 6u);
  // Both writes joined equal the input, so the split inside the fifth part neither loses, repeats
  // nor reorders a byte.
  EXPECT_EQ(rig.port.Written(), all);
  rig.line.RSflush();  // nothing waiting: no write
  EXPECT_EQ(rig.port.writes.size(), 2u);
}

TEST(SerialLine, ByteOperationsDoNothingWithoutAPort) {
  LineRig rig;
  // CTS is up and a byte is ready, so the refusals below come from the closed line and not from an
  // idle port.
  rig.port.cts = true;
  rig.port.Deliver(Bytes("x"));
  rig.line.RSwrite("abc");
  rig.line.RSadd("def");
  rig.line.RSflush();
  rig.line.RSsetDTR();
  rig.line.RSsetRTS();
  std::uint8_t b = 0;
  EXPECT_FALSE(rig.line.RSread(b));
  EXPECT_FALSE(rig.line.RSgetCTS());
  EXPECT_EQ(rig.line.TxCount(), 0);
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_FALSE(rig.port.dtr);
  rig.line.RSdone();
  EXPECT_EQ(rig.port.closes, 0);
}

TEST(SerialLine, ModemLinesAndCts) {
  LineRig rig;
  ASSERT_TRUE(rig.line.RSopen("COM1", 1, 'N'));
  rig.line.RSsetDTR();
  EXPECT_TRUE(rig.port.dtr);
  EXPECT_FALSE(rig.port.rts);
  rig.line.RSsetRTS();
  rig.line.RSclrDTR();
  EXPECT_FALSE(rig.port.dtr);
  EXPECT_TRUE(rig.port.rts);
  rig.line.RSclrRTS();
  EXPECT_FALSE(rig.port.rts);
  EXPECT_FALSE(rig.line.RSgetCTS());
  rig.port.cts = true;
  EXPECT_TRUE(rig.line.RSgetCTS());
}

// The product's port reports itself closed once its device has gone; the
// simulated line keeps claiming to be open and only its writes fail.
TEST(SerialLine, PortThatLosesItsDeviceIsLostUntilClosed) {
  const struct {
    const char* name;
    bool stillClaimsOpen;
  } kinds[] = {{"reports itself closed", false}, {"still claims to be open", true}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    LineRig rig;
    rig.line.SetChosenPort("COM1");
    ASSERT_TRUE(rig.line.RSinit(1, 'N'));
    rig.line.RSwrite("ok");
    EXPECT_FALSE(rig.line.PortLost());

    rig.port.Vanish(kind.stillClaimsOpen);
    // Noticed at once when the port says so, otherwise at the next write.
    EXPECT_EQ(rig.line.PortLost(), !kind.stillClaimsOpen);
    rig.line.RSwrite("abc");
    EXPECT_TRUE(rig.line.PortLost());
    // Bytes that could not be written are dropped, not kept for a later port; the final check sees
    // "okagain" without "abc".
    EXPECT_EQ(rig.line.TxCount(), 0);
    EXPECT_EQ(rig.port.Written(), Bytes("ok"));

    // Closing releases the port even when it says it is closed.
    rig.line.RSdone();
    EXPECT_EQ(rig.port.closes, 1);
    EXPECT_FALSE(rig.line.PortLost());
    ASSERT_TRUE(rig.line.RSinit(1, 'N'));
    rig.line.RSwrite("again");
    EXPECT_FALSE(rig.line.PortLost());
    EXPECT_EQ(rig.port.Written(), Bytes("okagain"));
  }
}

TEST(SerialLine, ClosedPortIsNotLost) {
  LineRig rig;
  EXPECT_FALSE(rig.line.PortLost());
  ASSERT_TRUE(rig.line.RSopen("COM1", 1, 'N'));
  rig.line.RSdone();
  // A write with no port open is ignored and does not count as a loss.
  rig.line.RSwrite("abc");
  EXPECT_FALSE(rig.line.PortLost());
}

}  // namespace
}  // namespace isp
