/*
 * Checks the text that TracingSerialPort logs while it passes calls on to a serial port. The rig
 * puts it between the test and a fake port on a virtual clock, so the logged times are exact. The
 * first test follows a working exchange, the second a failed open and write and then ones that
 * succeed.
 */
#include "console/wire_trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testkit/fake_serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp {
namespace {

struct TraceRig {
  // Starts away from zero: the expected logs begin at 0.000, so printing the clock's raw reading
  // would fail.
  testkit::VirtualClockHost clock{5000};
  testkit::FakeSerialPort port{clock};
  std::ostringstream out;
  // Declared last because it is built from the three members above.
  TracingSerialPort trace{port, clock, out};

  std::string ReadAll() {
    std::string got;
    std::uint8_t b;
    while (trace.ReadByte(b)) got += static_cast<char>(b);
    return got;
  }
};

TEST(WireTrace, EveryByteEachWayWithItsTimeAndDirection) {
  TraceRig rig;
  rig.port.ports = {"/dev/pts/4"};
  ASSERT_TRUE(rig.trace.Open("/dev/pts/4", 4800, Parity::kEven));
  rig.trace.SetDtr(true);
  rig.clock.Advance(12);
  const std::uint8_t wake[] = {0xFF, 0xFF, 0x3F};
  ASSERT_TRUE(rig.trace.Write(wake, sizeof wake));
  // The reply arrives in two parts; each part is one line.
  rig.port.DeliverAfter(3, {'I', 'S', 'P'});
  rig.port.DeliverAfter(1500, {'+', 0x0D});  // 1500 ms after the write
  rig.trace.WaitReadable(10);
  EXPECT_EQ(rig.ReadAll(), "ISP");
  // The write was at 12 ms, so the second part is due at 12 + 1500 = 1512 ms; the wait ends there,
  // not after its full 2000.
  rig.trace.WaitReadable(2000);
  EXPECT_EQ(rig.ReadAll(), "+\r");
  rig.trace.Close();
  EXPECT_EQ(rig.out.str(),
            "      0.000 open /dev/pts/4 4800 8E1\n"
            "      0.000 DTR on\n"
            "      0.012 -> FF FF 3F                                         ..?\n"
            "      0.015 <- 49 53 50                                         ISP\n"
            "      1.512 <- 2B 0D                                            +.\n"
            "      1.512 close\n");
}

TEST(WireTrace, LongWritesAndFailures) {
  TraceRig rig;
  EXPECT_FALSE(rig.trace.Open("COM9", 115200, Parity::kNone));
  // A log line holds 16 bytes, so 20 take two lines, 16 + 4.
  std::vector<std::uint8_t> block(20, 0x41);
  EXPECT_FALSE(rig.trace.Write(block.data(), block.size()));  // the port is not open
  ASSERT_TRUE(rig.trace.Open("COM1", 115200, Parity::kOdd));
  EXPECT_TRUE(rig.trace.Write(block.data(), block.size()));
  const std::string a16(16, 'A');
  const std::string hex16 = "41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 ";
  EXPECT_EQ(rig.out.str(),
            "      0.000 open COM9 115200 8N1 failed\n"
            "      0.000 -> " +
                hex16 + " " + a16 +
                "\n"
                "      0.000 -> 41 41 41 41                                      AAAA  (not sent)\n"
                "      0.000 open COM1 115200 8O1\n"
                "      0.000 -> " +
                hex16 + " " + a16 +
                "\n"
                "      0.000 -> 41 41 41 41                                      AAAA\n");
}

}  // namespace
}  // namespace isp
