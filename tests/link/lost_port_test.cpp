// A port whose device goes away in the middle of a run: every wait of the
// link ends as a countdown that ran out, so that the run ends in the exit
// code of the stage it reached instead of hanging or carrying on.
#include <gtest/gtest.h>

#include <functional>

#include "loader_side.h"
#include "testkit/link_pass.h"
#include "testkit/link_rig.h"

namespace isp {
namespace {

using linktest::Bytes;

constexpr std::uint64_t kStart = 10000;
constexpr std::uint64_t kVanishAt = kStart + 100;

struct LostPortRig : testkit::LinkRig {
  LostPortRig() {
    testkit::ChangePass(link, [&](LinkSettings& pass) { pass.target = {1, ImageClass::kA32}; });
    clock.AdvanceTo(kStart);
    link.TimeSlice();  // counts a slice now, as in a running tool
  }

  // Ended as a time-out: aborted, the countdown run out, not stopped, and
  // the run control knows the port was lost.
  void ExpectTimedOut() const {
    EXPECT_TRUE(link.control().Aborted());
    EXPECT_TRUE(link.control().Armed());
    EXPECT_EQ(link.control().RemainingMs(), 0u);
    EXPECT_FALSE(link.control().Stopped());
    EXPECT_TRUE(link.control().PortLost());
  }
};

TEST(LostPort, EveryKindOfWaitEndsAsATimeOut) {
  const struct {
    const char* name;
    std::function<void(LostPortRig&)> wait;
  } waits[] = {
      // The prompt waits of the entry routines end only on their byte or an abort.
      {"untimed wait",
       [](LostPortRig& rig) {
         rig.link.control().Disarm();
         std::uint8_t b = 0;
         for (int step = 0; step < 100000 && !rig.link.control().Aborted(); ++step) {
           rig.link.TimeSlice();
           rig.link.ISPread(b);
         }
       }},
      {"wait for one byte",
       [](LostPortRig& rig) {
         rig.link.control().Arm(60000);
         std::uint8_t b = 0;
         EXPECT_EQ(rig.link.WaitForByte(b), WaitEnd::kAborted);
       }},
      // The device talks until it goes; without it the line is silent.
      {"quiet line",
       [](LostPortRig& rig) {
         for (std::uint64_t t = kStart + 10; t < kStart + 5000; t += 10)
           rig.port.DeliverAt(t, Bytes("x"));
         EXPECT_EQ(rig.link.ISPquiet(), WaitEnd::kAborted);
       }},
  };
  for (const auto& w : waits) {
    SCOPED_TRACE(w.name);
    LostPortRig rig;
    rig.clock.At(kVanishAt, [&rig] { rig.port.Vanish(); });
    w.wait(rig);
    rig.ExpectTimedOut();
    // Within a slice of the loss, not at the end of a countdown.
    EXPECT_LE(rig.clock.Now(), kVanishAt + 200);
  }
}

// A line that still claims to be open shows the loss only when a write does
// not go out; the command's wait then ends as on silence, with the question.
TEST(LostPort, CommandThatCannotGoOutEndsItsWaitAndIsAskedAbout) {
  LostPortRig rig;
  rig.port.Vanish(/*stillClaimsOpen=*/true);
  rig.op.answers = {true};
  EXPECT_EQ(rig.link.ISPexec({'E', 0x01}, false), WaitEnd::kAborted);

  rig.ExpectTimedOut();
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_EQ(rig.op.questions.size(), 1u);
  EXPECT_LE(rig.clock.Now(), kStart + 200);
}

TEST(LostPort, StopBeforeTheLossStaysAStop) {
  LostPortRig rig;
  rig.link.control().Stop();
  rig.port.Vanish();
  rig.link.TimeSlice();
  EXPECT_TRUE(rig.link.control().Aborted());
  EXPECT_TRUE(rig.link.control().Stopped());
  EXPECT_EQ(rig.link.control().RemainingMs(), 0u);
}

TEST(LostPort, ReopenedPortWaitsNormallyAgain) {
  LostPortRig rig;
  rig.port.Vanish();
  rig.link.TimeSlice();
  ASSERT_TRUE(rig.link.control().Aborted());

  ASSERT_TRUE(rig.line.RSinit(1, 'N'));
  rig.link.control().ClearAbort();  // as a new run starts
  rig.link.control().Arm(1200);
  rig.port.DeliverAfter(500, Bytes("+"));
  std::uint8_t b = 0;
  ASSERT_EQ(rig.link.WaitForByte(b), WaitEnd::kDone);
  EXPECT_EQ(b, '+');
  EXPECT_FALSE(rig.link.control().Aborted());
}

}  // namespace
}  // namespace isp
