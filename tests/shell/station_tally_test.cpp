#include "shell/station_tally.h"

#include <gtest/gtest.h>

#include <vector>

namespace isp {
namespace {

using E = ExitCode;

StationTally TallyOf(const std::vector<std::pair<E, std::uint32_t>>& devices) {
  StationTally tally;
  int index = 0;
  for (const auto& [outcome, ms] : devices) tally.Add({++index, "COM1", outcome, ms});
  return tally;
}

// Every pair of outcomes a station's end can meet, each way round: the
// worse is the later in kOutcomesBestFirst.
TEST(StationTally, WorseOutcomeFollowsTheOrder) {
  const struct {
    E a, b, worse;
  } cases[] = {
      {E::kWritten, E::kSame, E::kSame},
      {E::kSame, E::kNothingWritten, E::kNothingWritten},
      {E::kWritten, E::kNothingWritten, E::kNothingWritten},
      // Half written is worse than never reached.
      {E::kNothingWritten, E::kNotCompleted, E::kNotCompleted},
      {E::kWritten, E::kNotCompleted, E::kNotCompleted},
      // A port that never opened and a missing program, against a station without devices.
      {E::kNothingWritten, E::kPortFailed, E::kPortFailed},
      {E::kNothingWritten, E::kNoProgram, E::kNoProgram},
      {E::kSame, E::kSame, E::kSame},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WorseOutcome(c.a, c.b), c.worse) << Code(c.a) << " " << Code(c.b);
    EXPECT_EQ(WorseOutcome(c.b, c.a), c.worse) << Code(c.b) << " " << Code(c.a);
  }
  // Outside the order: worse than anything in it.
  EXPECT_EQ(WorseOutcome(E::kNotCompleted, E::kUsageError), E::kUsageError);
}

TEST(StationTally, CountsAndMedian) {
  EXPECT_EQ(StationTally().Worst(), E::kNothingWritten);
  EXPECT_EQ(StationTally().MedianMs(), 0u);

  const StationTally odd =
      TallyOf({{E::kWritten, 9000}, {E::kSame, 1000}, {E::kNotCompleted, 4000}});
  EXPECT_EQ(odd.Count(), 3);
  EXPECT_EQ(odd.Good(), 2);
  EXPECT_EQ(odd.CountOf(E::kNotCompleted), 1);
  EXPECT_EQ(odd.Worst(), E::kNotCompleted);
  EXPECT_EQ(odd.MedianMs(), 4000u);
  // Of an even count, the mean of the two middle times, also for the longest.
  EXPECT_EQ(TallyOf({{E::kWritten, 3000}, {E::kWritten, 1000}, {E::kSame, 2001}, {E::kSame, 8000}})
                .MedianMs(),
            2500u);
  EXPECT_EQ(TallyOf({{E::kWritten, 0xFFFFFFFFu}, {E::kWritten, 0xFFFFFFFDu}}).MedianMs(),
            0xFFFFFFFEu);
}

TEST(StationTally, Texts) {
  const StationTally tally = TallyOf({{E::kWritten, 12000},
                                      {E::kSame, 3000},
                                      {E::kWritten, 14000},
                                      {E::kNothingWritten, 2000},
                                      {E::kNotCompleted, 30000},
                                      {E::kWritten, 13000}});
  EXPECT_EQ(CountsText(tally), "6 devices: 3 written, 1 the same, 2 failed");
  EXPECT_EQ(CountsText(TallyOf({{E::kSame, 1}})), "1 device: 0 written, 1 the same, 0 failed");
  // Six devices in 30 minutes; 4 of 6 hold the program: 66 %, never rounded up to a better yield.
  EXPECT_EQ(SummaryLines(tally, 30 * 60 * 1000),
            (std::vector<std::string>{
                "Station ended: 6 devices: 3 written, 1 the same, 1 not written, 1 not completed",
                "Yield 66 %, 12.0 devices per hour, median 12.5 s per device"}));
  EXPECT_EQ(SummaryLines(StationTally(), 5000),
            (std::vector<std::string>{
                "Station ended: 0 devices: 0 written, 0 the same, 0 not written, 0 not completed",
                "Yield -, 0.0 devices per hour, median - per device"}));
}

}  // namespace
}  // namespace isp
