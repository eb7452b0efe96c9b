/*
 * Feeds run events to the status log and compares the text left in its stream, first with room for
 * everything, then with a stream that fills up. The log can hold a line back until later events
 * complete it, so the stream's text is read only after the inner block has destroyed the log. The
 * time comes from a function the test passes in, which keeps the expected text fixed.
 */
#include "console/status_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>

namespace isp {
namespace {

TEST(StatusLog, CompleteLinesWithTheTimeTheirStepBegan) {
  std::ostringstream out;
  int tick = 0;
  {
    // Each call gives the next number, so the stamps count the calls: Cleared, Progress and
    // Outcome take none, and the port line is t1.
    StatusLog log(out, [&tick] { return "t" + std::to_string(++tick); });
    log.Cleared();
    log.PortInUse("/dev/ttyUSB0");
    log.StepBegun(StepKind::kEntry, "Starting ISP mode");
    log.Progress(1, 2);
    log.Outcome(Verdict::kOk, "ok");
    log.StepBegun(StepKind::kVerification, "Verifying");
    log.Outcome(Verdict::kFailure, "error");
    log.Outcome(Verdict::kOk, "ok");
    log.RunEnded(ExitCode::kNotCompleted);
    log.StepBegun(StepKind::kEntry, "Waiting for ISP mode");
    log.RunEnded(ExitCode::kNothingWritten);
    log.Outcome(Verdict::kNone, "?");  // the wait ran out: marked after the run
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

// A stream that takes `room` bytes and then fails as a full disk does.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}
  std::string written;

 protected:
  // The buffer has no put area, so every character arrives here and the limit holds to the byte.
  // An eof argument carries no character and succeeds without storing one.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (written.size() >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    written += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room_;
};

TEST(StatusLog, AFailedWriteIsReportedOnceWithItsReason) {
  // 21 bytes for the port line with its newline and 10 for "t  Erasing" make 31, so the next byte
  // is refused.
  FullDisk disk(31);
  std::ostream out(&disk);
  std::ostringstream err;
  {
    StatusLog log(out, [] { return std::string("t"); });
    log.ReportFailuresTo(err, "run.log");
    log.PortInUse("/dev/ttyUSB0");
    log.StepBegun(StepKind::kErase, "Erasing");
    log.StepBegun(StepKind::kProgramming, "Programming");
    EXPECT_TRUE(log.Failed());
    // Events after the failure must add neither text to the disk nor a second message to err.
    log.StepBegun(StepKind::kVerification, "Verifying");
    log.RunEnded(ExitCode::kWritten);
  }
  EXPECT_EQ(disk.written, "t  port /dev/ttyUSB0\nt  Erasing");
  EXPECT_EQ(err.str(), "isp: cannot write the log file run.log: " + std::string(strerror(ENOSPC)) +
                           "; the run goes on without its log\n");
}

TEST(StatusLog, WallClockStampsToTheMillisecond) {
  EXPECT_TRUE(
      std::regex_match(WallClockStamp(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
      << WallClockStamp();
}

}  // namespace
}  // namespace isp
