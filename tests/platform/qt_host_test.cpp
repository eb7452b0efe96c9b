#include "platform/qt_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "platform/qt_serial_port.h"
#include "testkit/pty_pair.h"

namespace isp {
namespace {

TEST(QtHostTest, RandomStaysBelowItsBoundAndVaries) {
  QtHost host;
  for (const std::uint32_t below : {1u, 2u, 12u, 256u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(below);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const std::uint32_t value = host.Random(below);
      ASSERT_LT(value, below);
      seen.insert(value);
    }
    EXPECT_EQ(seen.size() > 1, below > 1);
  }
  EXPECT_EQ(host.Random(0), 0u);
}

TEST(QtHostTest, ProcessMessagesRunsWhatIsPending) {
  QtHost host;
  bool ran = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_FALSE(ran);
  host.ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST(QtHostTest, TickCountCountsMilliseconds) {
  QtHost host;
  const std::uint32_t before = host.TickCount();
  host.Sleep(30);
  EXPECT_GE(host.TickCount() - before, 30u);
}

// Far longer than any wake-up takes, also on a loaded machine: a wait that
// ends well before it was ended by what came.
constexpr std::uint32_t kLongWaitMs = 20000;
constexpr qint64 kWokenWithinMs = 10000;

// What ends a wait early, sent from another thread while the host sleeps.
struct WakeCase {
  const char* name;
  bool portOpen;
  bool sendByte;  // else a message for the application
};

TEST(QtHostTest, WaitForInputWakesForAByteOrAMessage) {
  const WakeCase cases[] = {
      {"byte on the open port", true, true},
      {"message with the port open", true, false},
      {"message with no port", false, false},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PtyPair far;
    QtSerialPort port;
    ASSERT_TRUE(far.IsReady());
    if (c.portOpen) {
      ASSERT_TRUE(port.Open(far.SlavePath(), 115200, Parity::kNone));
    }
    QtHost host;
    std::atomic<bool> handled{false};
    std::thread sender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (c.sendByte) {
        far.Send({0x2B});
      } else {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
      }
    });
    QElapsedTimer waited;
    waited.start();
    host.WaitForInput(c.portOpen ? &port : nullptr, kLongWaitMs);
    const qint64 elapsed = waited.elapsed();
    sender.join();
    EXPECT_LT(elapsed, kWokenWithinMs);
    if (c.sendByte) {
      std::uint8_t b = 0;
      ASSERT_TRUE(port.ReadByte(b));
      EXPECT_EQ(b, 0x2B);
    } else {
      EXPECT_TRUE(handled);  // handled within the wait, not left for later
    }
  }
}

TEST(QtHostTest, WaitForInputSleepsWhenNothingComes) {
  testing::PtyPair far;
  QtSerialPort port;
  ASSERT_TRUE(far.IsReady());
  ASSERT_TRUE(port.Open(far.SlavePath(), 115200, Parity::kNone));
  QtHost host;
  // A wait may end early for an event of the application's own, but a loop
  // of waits of 60 ms over 300 ms turns a handful of times, where a wait
  // that polled the port every few milliseconds would turn dozens.
  for (SerialPort* waitedOn :
       {static_cast<SerialPort*>(&port), static_cast<SerialPort*>(nullptr)}) {
    int turns = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) {
      host.WaitForInput(waitedOn, 60);
      ++turns;
    }
    EXPECT_LE(turns, 12);
  }
}

TEST(QtHostTest, WaitForInputReturnsAtOnceForAByteAlreadyWaiting) {
  testing::PtyPair far;
  QtSerialPort port;
  ASSERT_TRUE(far.IsReady());
  ASSERT_TRUE(port.Open(far.SlavePath(), 115200, Parity::kNone));
  ASSERT_TRUE(far.Send({0x3F}));
  ASSERT_TRUE(port.WaitReadable(static_cast<int>(kLongWaitMs)));
  QtHost host;
  QElapsedTimer waited;
  waited.start();
  host.WaitForInput(&port, kLongWaitMs);
  EXPECT_LT(waited.elapsed(), kWokenWithinMs);
}

}  // namespace
}  // namespace isp
