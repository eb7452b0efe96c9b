/*
 * Decides the fate of each character and produces line noise from one seeded dice, so results
 * depend on the order of calls as well as on the seed. Pass counts characters per direction, and
 * damage ordered through DamageLater is found by that count. Random noise and noise placed at
 * fixed times are kept apart and joined in NoiseDue.
 */
#include "devsim/line/line_faults.h"

#include <algorithm>

namespace isp::devsim {

namespace {

constexpr double kTwoTo32 = 4294967296.0;
constexpr std::uint32_t kLongestBurst = 4;

std::size_t Index(WireDirection direction) {
  return static_cast<std::size_t>(direction);
}

}  // namespace

FaultInjector::FaultInjector(const LineFaults& faults) : faults_(faults), dice_(faults.seed) {
  if (faults_.noiseMeanIntervalMs > 0) PlanNoise(0);
  // NoiseDue walks this list by index and needs it in time order; bytes with equal times keep
  // their given order.
  std::stable_sort(faults_.noiseAt.begin(), faults_.noiseAt.end(),
                   [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
}

bool FaultInjector::Chance(double probability) {
  if (probability <= 0) return false;
  // The dice stay below 2^32, so a probability of 1 always hits; 0.25 hits for values below
  // 1,073,741,824.
  return static_cast<double>(dice_.Next()) < probability * kTwoTo32;
}

std::uint8_t FaultInjector::Damage(std::uint8_t byte) {
  ++damaged_;
  // Flipping exactly one bit guarantees that the byte differs from the one sent.
  return static_cast<std::uint8_t>(byte ^ (1u << (dice_.Next() % 8)));
}

std::optional<std::uint8_t> FaultInjector::Pass(std::uint8_t byte, WireDirection direction) {
  const std::uint64_t index = seen_[Index(direction)]++;
  // Looked up before the loss is drawn, so a character marked for damage cannot be lost instead.
  if (damageAt_[Index(direction)].erase(index) != 0) return Damage(byte);
  if (Chance(faults_.loseProbability)) {
    ++lost_;
    return std::nullopt;
  }
  if (Chance(faults_.corruptProbability)) return Damage(byte);
  return byte;
}

void FaultInjector::DamageLater(WireDirection direction, std::uint64_t after) {
  // With 10 characters passed, an `after` of 0 marks index 10, the next one; marking the same
  // index twice damages it once.
  damageAt_[Index(direction)].insert(seen_[Index(direction)] + after);
}

void FaultInjector::PlanNoise(std::uint64_t fromMs) {
  // Anywhere from half to one and a half mean intervals later, and never
  // at the same moment again.
  const std::uint32_t mean = faults_.noiseMeanIntervalMs;
  // A mean of 100 gives 51 to 151 ms; the added 1 keeps a mean of 1 from planning no progress.
  nextNoiseMs_ = fromMs + 1 + mean / 2 + dice_.Next() % (mean + 1);
}

std::vector<std::uint8_t> FaultInjector::NoiseDue(std::uint64_t nowMs) {
  std::vector<std::uint8_t> noise;
  while (nextNoiseMs_ && *nextNoiseMs_ <= nowMs) {
    const std::uint32_t length = 1 + dice_.Next() % kLongestBurst;
    for (std::uint32_t i = 0; i < length; ++i) noise.push_back(dice_.NextByte());
    // Planned from the burst's due time, not from now, so a late call catches up on the bursts in
    // between.
    PlanNoise(*nextNoiseMs_);
  }
  const auto& placed = faults_.noiseAt;
  while (nextPlacedNoise_ < placed.size() && placed[nextPlacedNoise_].atMs <= nowMs) {
    noise.push_back(placed[nextPlacedNoise_++].value);
  }
  noiseBytes_ += noise.size();
  return noise;
}

}  // namespace isp::devsim
