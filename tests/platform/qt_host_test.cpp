#include "platform/qt_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <set>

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

}  // namespace
}  // namespace isp
