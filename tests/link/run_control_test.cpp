#include "link/run_control.h"

#include <gtest/gtest.h>

#include <functional>

namespace isp {
namespace {

TEST(RunControl, CountdownRunsOutToOneAndAborts) {
  RunControl control;
  control.Arm(300);
  control.CountDown(180);
  EXPECT_EQ(control.RemainingMs(), 120u);
  EXPECT_FALSE(control.Aborted());
  control.CountDown(180);
  EXPECT_EQ(control.RemainingMs(), 1u);
  EXPECT_TRUE(control.Armed()) << "a countdown that ran out stays armed";
  EXPECT_TRUE(control.Aborted());
  EXPECT_FALSE(control.Stopped());
  // Counting on from there keeps it run out.
  control.CountDown(50);
  EXPECT_EQ(control.RemainingMs(), 1u);
}

TEST(RunControl, UnarmedCountdownNeverRunsOut) {
  RunControl control;
  control.CountDown(180);
  EXPECT_EQ(control.RemainingMs(), 0u);
  EXPECT_FALSE(control.Armed());
  EXPECT_FALSE(control.Aborted());
}

// What each way of ending a wait leaves, from an armed countdown: only Stop
// disarms it, so the run's end can tell a stop from a time-out.
TEST(RunControl, EndingsLeaveTheirOwnMarks) {
  struct Case {
    const char* name;
    std::function<void(RunControl&)> end;
    bool aborted;
    bool stopped;
    std::uint32_t remaining;
  };
  const Case cases[] = {
      {"Stop", [](RunControl& c) { c.Stop(); }, true, true, 0},
      {"run out", [](RunControl& c) { c.RunOut(); }, true, false, 1},
      {"abort", [](RunControl& c) { c.Abort(); }, true, false, 1200},
      {"a cancelled choice", [](RunControl& c) { c.MarkStopped(); }, false, true, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunControl control;
    control.Arm(1200);
    c.end(control);
    EXPECT_EQ(control.Aborted(), c.aborted);
    EXPECT_EQ(control.Stopped(), c.stopped);
    EXPECT_EQ(control.RemainingMs(), c.remaining);
  }
}

TEST(RunControl, ClearingForTheNextRunKeepsTheCountdown) {
  RunControl control;
  control.Arm(1200);
  control.RunOut();
  control.MarkStopped();
  control.ClearForNextRun();
  EXPECT_FALSE(control.Aborted());
  EXPECT_FALSE(control.Stopped());
  EXPECT_EQ(control.RemainingMs(), 1u) << "the Program handler still marks the time-out";

  control.Stop();
  control.ClearAbort();
  EXPECT_FALSE(control.Aborted());
  EXPECT_TRUE(control.Stopped());
}

TEST(RunControl, FloorIsInclusive) {
  RunControl control;
  control.Arm(RunControl::kWaitFloorMs);
  EXPECT_TRUE(control.AboveFloor());
  control.Arm(RunControl::kWaitFloorMs - 1);
  EXPECT_FALSE(control.AboveFloor());
  EXPECT_TRUE(control.AboveFloor(100));
  control.RunOut();
  EXPECT_FALSE(control.AboveFloor(100));
  control.Disarm();
  EXPECT_TRUE(control.AboveFloor(0)) << "an untimed wait has no floor";
}

TEST(RunControl, OnlyWritingAndTheEndSequenceMustFinish) {
  const struct {
    RunPhase phase;
    bool mustFinish;
  } cases[] = {{RunPhase::kIdle, false},
               {RunPhase::kBeforeWriting, false},
               {RunPhase::kWriting, true},
               {RunPhase::kEndSequence, true}};
  RunControl control;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    control.EnterPhase(c.phase);
    EXPECT_EQ(control.Phase(), c.phase);
    EXPECT_EQ(control.RunMustFinish(), c.mustFinish);
  }
}

}  // namespace
}  // namespace isp
