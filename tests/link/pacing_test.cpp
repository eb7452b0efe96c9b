#include <gtest/gtest.h>

#include <functional>

#include "loader_side.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using linktest::Bytes;

// A rig whose pacing has counted a slice at a known time, as in a running tool.
struct PacedRig : testkit::LinkRig {
  PacedRig() {
    clock.AdvanceTo(10000);
    link.TimeSlice();  // counts a slice now; no wait is armed
  }
};

TEST(TimeSlice, CountsDownOnlyInSlicesOfAtLeast50Ms) {
  PacedRig rig;
  rig.link.control().Arm(1000);
  const int turns = rig.clock.messageTurns;
  rig.link.TimeSlice();
  rig.link.TimeSlice();
  EXPECT_EQ(rig.link.control().RemainingMs(), 1000u);
  EXPECT_EQ(rig.clock.messageTurns, turns + 2);
  EXPECT_LT(rig.clock.Now(), 10050u);
}

TEST(TimeSlice, LongBlockingPauseCostsAtMost180Ms) {
  PacedRig rig;
  rig.link.control().Arm(1000);
  rig.clock.Sleep(5000);
  const int turns = rig.clock.messageTurns;
  rig.link.TimeSlice();
  EXPECT_EQ(rig.link.control().RemainingMs(), 820u);
  EXPECT_EQ(rig.clock.messageTurns, turns);  // a counted slice processes no messages
  EXPECT_FALSE(rig.link.control().Aborted());
}

TEST(TimeSlice, CountdownThatRunsOutStaysArmedAndAborts) {
  PacedRig rig;
  rig.link.control().Arm(1200);
  const auto start = rig.clock.Now();
  while (!rig.link.control().Aborted()) rig.link.TimeSlice();
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
  EXPECT_TRUE(rig.link.control().Armed());
  EXPECT_FALSE(rig.link.control().Stopped());
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - start), 1200, 60);
}

TEST(TimeSlice, UnarmedCountdownNeverAborts) {
  PacedRig rig;
  for (int i = 0; i < 2000; ++i) rig.link.TimeSlice();
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
  EXPECT_FALSE(rig.link.control().Aborted());
  EXPECT_GT(rig.clock.Now(), 10000u + 5000);  // the idle steps block instead of spinning
}

TEST(WaitForByte, WaitArmedWith1200LastsAboutOneSecond) {
  PacedRig rig;
  rig.link.control().Arm(1200);
  const auto start = rig.clock.Now();
  std::uint8_t b = 0;
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kTimedOut);
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - start), 1000, 60);
  EXPECT_LT(rig.link.control().RemainingMs(), 200u);
  EXPECT_FALSE(rig.link.control().Aborted());  // the floor ends it before the countdown runs out
}

TEST(WaitForByte, ByteIsSeenWhenItArrives) {
  PacedRig rig;
  rig.port.DeliverAfter(333, Bytes("+"));
  rig.link.control().Arm(1200);
  const auto start = rig.clock.Now();
  std::uint8_t b = 0;
  ASSERT_EQ(rig.link.WaitForByte(b), WaitEnd::kDone);
  EXPECT_EQ(b, '+');
  EXPECT_EQ(rig.clock.Now() - start, 333u);
}

TEST(WaitForByte, WaitArmedBelowTheFloorEndsAtOnce) {
  PacedRig rig;
  rig.port.DeliverAfter(100, Bytes("+"));
  rig.link.control().Arm(150);
  const auto start = rig.clock.Now();
  std::uint8_t b = 0;
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kTimedOut);
  EXPECT_LT(rig.clock.Now() - start, 10u);
  EXPECT_EQ(rig.port.Scheduled(), 1u);
}

TEST(WaitForByte, StopEndsTheWaitAtOnce) {
  PacedRig rig;
  rig.clock.At(10300, [&rig] { rig.link.control().Stop(); });
  rig.link.control().Arm(1200);
  std::uint8_t b = 0;
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kAborted);
  EXPECT_LT(rig.clock.Now(), 10310u);
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.link.control().Stopped());
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
}

// RSclear and Pause are the run's pauses, made of the same rests as every
// wait: the first throws away what comes, the second keeps it.
TEST(RSclear, ZeroTakesAtMostOneByte) {
  testkit::LinkRig rig;
  rig.port.Deliver(Bytes("abc"));
  rig.link.RSclear(0);
  EXPECT_EQ(rig.port.Waiting(), 2u);
  rig.link.RSclear(0);
  rig.link.RSclear(0);
  rig.link.RSclear(0);
  EXPECT_EQ(rig.port.Waiting(), 0u);
}

TEST(RSclear, DiscardsForTheTimeEvenAcrossTheTickWrap) {
  for (const std::uint64_t start :
       {std::uint64_t{1000}, std::uint64_t{0x1FFC0}, std::uint64_t{0xFFFFFFF0}}) {
    testkit::LinkRig rig;
    rig.clock.AdvanceTo(start);
    for (int t = 10; t < 100; t += 10) rig.port.DeliverAfter(t, Bytes("n"));
    rig.port.DeliverAfter(150, Bytes("?"));
    rig.link.RSclear(100);
    EXPECT_GE(rig.clock.Now() - start, 100u) << start;
    EXPECT_LE(rig.clock.Now() - start, 104u) << start;
    EXPECT_EQ(rig.port.Scheduled(), 1u) << start;  // only the late "?" is left
    EXPECT_GT(rig.clock.messageTurns, 0);
  }
}

TEST(Pause, LastsItsTimeAndKeepsWhatComes) {
  PacedRig rig;
  rig.link.control().Arm(1000);
  const std::uint64_t start = rig.clock.Now();
  rig.port.DeliverAfter(10, Bytes("+"));
  EXPECT_EQ(rig.link.Pause(800), WaitEnd::kDone);
  EXPECT_GE(rig.clock.Now() - start, 800u);
  EXPECT_EQ(rig.port.Waiting(), 1u);
  // The countdown is the wait's: the pause leaves it to the next slice.
  EXPECT_EQ(rig.link.control().RemainingMs(), 1000u);
}

// Stop (and an end signal, which stops a run the same way) ends every pause
// of the run within one slice, as it ends the waits.
TEST(Pause, StopEndsEveryPauseWithinOneSlice) {
  struct Case {
    const char* pause;
    std::function<bool(Link&)> make;  // true: the pause reports the abort
  };
  const Case cases[] = {
      {"a line clearing",
       [](Link& link) {
         link.RSclear(60000);
         return true;
       }},
      {"a pause", [](Link& link) { return link.Pause(60000) == WaitEnd::kAborted; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pause);
    PacedRig rig;
    const std::uint64_t stopAt = rig.clock.Now() + 300;
    rig.clock.At(stopAt, [&] { rig.link.control().Stop(); });
    rig.port.DeliverAfter(100, Bytes("noise"));
    EXPECT_TRUE(c.make(rig.link));
    EXPECT_TRUE(rig.link.control().Stopped());
    EXPECT_LE(rig.clock.Now(), stopAt + RunControl::kSliceMinMs);
  }
}

TEST(TimeSlice, WorksWithoutAnOpenPort) {
  PacedRig rig;
  rig.line.RSdone();
  rig.link.control().Arm(1200);
  std::uint8_t b = 0;
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kTimedOut);
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - 10000), 1000, 60);
}

}  // namespace
}  // namespace isp
