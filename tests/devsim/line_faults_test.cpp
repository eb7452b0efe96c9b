// The line's fault switches: seeded losses and damage, a damaged character
// on demand, noise bursts.
#include "devsim/line/line_faults.h"

#include <gtest/gtest.h>

#include <bit>

namespace isp::devsim {
namespace {

// A lost character becomes -1, which no byte value can equal, so comparing two results shows
// losses as well as damage. Each call builds a new injector and so starts the seed's sequence
// afresh.
std::vector<int> Outcomes(const LineFaults& faults, int n) {
  FaultInjector injector(faults);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    const auto passed = injector.Pass(static_cast<std::uint8_t>(i), WireDirection::kToTool);
    out.push_back(passed ? *passed : -1);
  }
  return out;
}

// 300 characters go past the wrap of the byte: number 299 arrives as 43.
TEST(LineFaults, QuietLinePassesEverything) {
  const auto out = Outcomes({}, 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i % 256);
}

TEST(LineFaults, SeedDecidesLossesAndDamage) {
  LineFaults faults;
  faults.loseProbability = 0.05;
  faults.corruptProbability = 0.05;
  faults.seed = 42;
  const auto first = Outcomes(faults, 2000);
  EXPECT_EQ(Outcomes(faults, 2000), first);
  faults.seed = 43;
  // With about 100 losses expected in 2000 characters, two seeds agreeing throughout by chance is
  // practically ruled out.
  EXPECT_NE(Outcomes(faults, 2000), first);
}

TEST(LineFaults, RatesFollowTheProbabilities) {
  LineFaults faults;
  faults.loseProbability = 0.1;
  faults.corruptProbability = 0.02;
  FaultInjector injector(faults);
  constexpr int kCharacters = 50000;
  int changed = 0;
  for (int i = 0; i < kCharacters; ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    const auto passed = injector.Pass(b, WireDirection::kToDevice);
    if (passed && *passed != b) {
      ++changed;
      // The XOR leaves a one for each bit that differs.
      EXPECT_EQ(std::popcount(static_cast<unsigned>(*passed ^ b)), 1) << "one bit flipped";
    }
  }
  // About 5000 of the 50000 characters, give or take 500, which is far wider than chance scatter.
  EXPECT_NEAR(static_cast<double>(injector.Lost()) / kCharacters, 0.1, 0.01);
  // Damage is drawn among the characters that were not lost.
  EXPECT_NEAR(static_cast<double>(changed) / kCharacters, 0.9 * 0.02, 0.004);
  // Damage counts only characters that were delivered altered, not the lost ones.
  EXPECT_EQ(injector.Damaged(), static_cast<std::uint64_t>(changed));
}

TEST(LineFaults, DamageOnDemandHitsExactlyThatCharacter) {
  FaultInjector injector({});
  injector.Pass('x', WireDirection::kToDevice);
  // The position counts from zero, from this call on and in this direction only. Were the 'x'
  // counted, the hit would come at i == 2; were both directions counted together, it would fall on
  // the tool's character at i == 1.
  injector.DamageLater(WireDirection::kToDevice, 3);
  for (int i = 0; i < 8; ++i) {
    const auto toDevice = injector.Pass('a', WireDirection::kToDevice);
    const auto toTool = injector.Pass('a', WireDirection::kToTool);
    ASSERT_TRUE(toDevice && toTool);
    EXPECT_EQ(*toDevice != 'a', i == 3) << i;
    EXPECT_EQ(*toTool, 'a') << "the other direction is untouched";
  }
  EXPECT_EQ(injector.Damaged(), 1u);
}

TEST(LineFaults, NoiseComesInShortBurstsAtTheMeanInterval) {
  LineFaults faults;
  faults.noiseMeanIntervalMs = 100;
  FaultInjector injector(faults);
  int bursts = 0;
  std::uint64_t lastBurst = 0;
  for (std::uint64_t ms = 0; ms < 100000; ++ms) {
    const auto noise = injector.NoiseDue(ms);
    if (noise.empty()) continue;
    ++bursts;
    EXPECT_LE(noise.size(), 4u);
    // Bursts keep at least half the mean interval apart. As lastBurst starts at 0, the first one
    // may not come before 50 ms either.
    EXPECT_GE(ms - lastBurst, 50u);
    lastBurst = ms;
  }
  // 100000 ms at a mean of 100 ms make 1000 bursts.
  EXPECT_NEAR(bursts, 1000, 50);
  EXPECT_TRUE(FaultInjector({}).NoiseDue(1'000'000).empty());
}

}  // namespace
}  // namespace isp::devsim
