#include "console/status_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace isp {
namespace {

TEST(StatusLog, CompleteLinesWithTheTimeTheirStepBegan) {
  std::ostringstream out;
  int tick = 0;
  {
    StatusLog log(out, [&tick] { return "t" + std::to_string(++tick); });
    log.Cleared();
    log.PortInUse("/dev/ttyUSB0");
    log.StepBegun("Starting ISP mode");
    log.KWprogress(1, 2, 1);
    log.Outcome("ok", 4, attr::kPlain);
    log.StepBegun("Verifying");
    log.Outcome("error", 4, attr::kError);
    log.Outcome("ok", 4, attr::kPlain);
    log.RunEnded(4);
    log.StepBegun("Waiting for ISP mode");
    log.RunEnded(3);
    log.Outcome("?", 4, attr::kPlain);  // the wait ran out: marked after the run
  }
  EXPECT_EQ(out.str(),
            "t1  port /dev/ttyUSB0\n"
            "t2  Starting ISP mode" +
                std::string(61, ' ') +
                "ok\n"
                "t3  Verifying" +
                std::string(66, ' ') +
                "e  ok\n"
                "t4  exit code 4\n"
                "t5  Waiting for ISP mode" +
                std::string(59, ' ') +
                "?\n"
                "t6  exit code 3\n");
}

TEST(StatusLog, WallClockStampsToTheMillisecond) {
  EXPECT_TRUE(
      std::regex_match(WallClockStamp(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
      << WallClockStamp();
}

}  // namespace
}  // namespace isp
