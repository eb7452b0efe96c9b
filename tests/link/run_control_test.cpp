#include "link/run_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "testkit/link_rig.h"

namespace isp {
namespace {

TEST(RunControl, CountdownRunsOutArmedAndAborts) {
  RunControl control;
  control.Arm(300);
  control.CountDown(180);
  EXPECT_EQ(control.RemainingMs(), 120u);
  EXPECT_FALSE(control.Aborted());
  control.CountDown(180);
  EXPECT_EQ(control.RemainingMs(), 0u);
  EXPECT_TRUE(control.Armed()) << "a countdown that ran out stays armed";
  EXPECT_TRUE(control.Aborted());
  EXPECT_FALSE(control.Stopped());
  // Counting on from there keeps it run out: a routine that clears the
  // abort and waits on finds it aborted again at the next slice.
  control.ClearAbort();
  control.CountDown(50);
  EXPECT_EQ(control.RemainingMs(), 0u);
  EXPECT_TRUE(control.Aborted());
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
    bool armed;
    bool portLost;
  };
  const Case cases[] = {
      {"Stop", [](RunControl& c) { c.Stop(); }, true, true, false, false},
      {"run out", [](RunControl& c) { c.RunOut(); }, true, false, true, false},
      {"the port lost", [](RunControl& c) { c.RunOutForLostPort(); }, true, false, true, true},
      {"abort", [](RunControl& c) { c.Abort(); }, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunControl control;
    control.Arm(1200);
    c.end(control);
    EXPECT_EQ(control.Aborted(), c.aborted);
    EXPECT_EQ(control.Stopped(), c.stopped);
    EXPECT_EQ(control.Armed(), c.armed);
    EXPECT_EQ(control.PortLost(), c.portLost);
  }
}

// The write cycle clears a stop and keeps the countdown; a run clears
// everything but its phase and an end request when it starts and ends.
TEST(RunControl, ClearingAStopAndClearingForARun) {
  RunControl control;
  control.Arm(1200);
  control.RunOutForLostPort();
  control.ClearStop();
  EXPECT_FALSE(control.Aborted());
  EXPECT_TRUE(control.Armed());

  control.Stop();
  control.ClearAbort();
  EXPECT_FALSE(control.Aborted());
  EXPECT_TRUE(control.Stopped());

  control.Arm(1200);
  control.RunOutForLostPort();
  control.EnterPhase(RunPhase::kWriting);
  control.NoteEndRequest();
  control.ClearForRun();
  EXPECT_FALSE(control.Armed());
  EXPECT_FALSE(control.Aborted());
  EXPECT_FALSE(control.Stopped());
  EXPECT_FALSE(control.PortLost());
  EXPECT_EQ(control.Phase(), RunPhase::kWriting);
  EXPECT_TRUE(control.EndRequested());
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

// The wait call on a link whose pacing has counted a slice, as in a running
// tool, waiting for a "+" from the fake port.
const std::vector<std::uint8_t> kPlus = {'+'};

struct WaitRig : testkit::LinkRig {
  static constexpr std::uint64_t kStart = 10000;

  WaitRig() {
    clock.AdvanceTo(kStart);
    link.TimeSlice();
  }
  WaitEnd WaitForPlus(std::uint32_t ms, std::uint32_t floorMs = RunControl::kWaitFloorMs) {
    return link.WaitUntil(
        ms,
        [this] {
          std::uint8_t b = 0;
          return link.ISPread(b) && b == '+';
        },
        floorMs);
  }
  std::uint64_t Elapsed() const { return clock.Now() - kStart; }
};

TEST(WaitUntil, EndsDoneTimedOutOrAborted) {
  struct Case {
    const char* name;
    std::function<void(WaitRig&)> meanwhile;
    std::uint32_t floorMs;
    WaitEnd end;
    bool stopped;
    std::optional<std::uint32_t> remaining;  // the countdown left, where it is known
    std::uint64_t endsBeforeMs;
  };
  const Case cases[] = {
      {"the byte comes", [](WaitRig& r) { r.port.DeliverAfter(300, kPlus); },
       RunControl::kWaitFloorMs, WaitEnd::kDone, false, std::nullopt, 310},
      {"silence", [](WaitRig&) {}, RunControl::kWaitFloorMs, WaitEnd::kTimedOut, false,
       std::nullopt, 1200},
      {"a higher floor", [](WaitRig&) {}, 750, WaitEnd::kTimedOut, false, std::nullopt, 600},
      {"Stop",
       [](WaitRig& r) { r.clock.At(WaitRig::kStart + 300, [&r] { r.link.control().Stop(); }); },
       RunControl::kWaitFloorMs, WaitEnd::kAborted, true, 0, 310},
      {"no floor: the countdown runs out", [](WaitRig&) {}, RunControl::kNoFloor, WaitEnd::kAborted,
       false, 0, 1400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WaitRig rig;
    c.meanwhile(rig);
    EXPECT_EQ(rig.WaitForPlus(1200, c.floorMs), c.end);
    const RunControl& control = rig.link.control();
    EXPECT_EQ(control.Aborted(), c.end == WaitEnd::kAborted);
    EXPECT_EQ(control.Stopped(), c.stopped);
    if (c.end == WaitEnd::kTimedOut) {
      EXPECT_FALSE(control.AboveFloor(c.floorMs));
    }
    if (c.remaining) {
      EXPECT_EQ(control.RemainingMs(), *c.remaining);
    }
    EXPECT_EQ(control.Armed(), !c.stopped) << "only Stop disarms the countdown";
    EXPECT_LT(rig.Elapsed(), c.endsBeforeMs);
  }
}

TEST(WaitUntil, AWaitBegunAbortedTakesNoStep) {
  WaitRig rig;
  rig.port.Deliver(kPlus);
  rig.link.control().Abort();
  const int turns = rig.clock.messageTurns;
  EXPECT_EQ(rig.WaitForPlus(1200), WaitEnd::kAborted);
  EXPECT_EQ(rig.clock.messageTurns, turns);
  EXPECT_EQ(rig.Elapsed(), 0u);
  std::uint8_t b = 0;
  EXPECT_TRUE(rig.link.ISPread(b)) << "the byte is left for later";
}

// A wait's own step may end the run (an unattended bound): that wins over
// what the step saw.
TEST(WaitUntil, AnAbortWinsOverWhatTheStepSaw) {
  WaitRig rig;
  EXPECT_EQ(rig.link.WaitUntil(1200,
                               [&rig] {
                                 rig.link.control().RunOut();
                                 return true;
                               }),
            WaitEnd::kAborted);
}

// Waits on the countdown already armed share it: the second ends when the
// first one's time is used up, not a whole countdown later.
TEST(WaitUntil, WaitsOnTheArmedCountdownShareIt) {
  WaitRig rig;
  rig.port.DeliverAfter(700, kPlus);
  rig.link.control().Arm(1200);
  std::uint8_t b = 0;
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kDone);
  EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kTimedOut);
  EXPECT_LT(rig.Elapsed(), 1200u);
}

}  // namespace
}  // namespace isp
