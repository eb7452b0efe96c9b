#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "devsim/app/seeded_dice.h"

namespace isp::devsim {

// Misbehaviour of the wire and of the port itself, each one a switch.
// (The device's own faults are switches of its loader and application.)
struct LineFaults {
  // Each character, in either direction, is lost with this probability...
  double loseProbability = 0;
  // ...or else arrives with one of its bits flipped with this one.
  double corruptProbability = 0;
  // Bursts of one to four random bytes reach the tool at random moments,
  // this many milliseconds apart on average; 0: a quiet line.
  std::uint32_t noiseMeanIntervalMs = 0;
  // Single bytes that reach the tool at given moments (milliseconds of the
  // line's clock), for tests that put noise exactly where they want it.
  struct NoiseByte {
    std::uint64_t atMs;
    std::uint8_t value;
  };
  std::vector<NoiseByte> noiseAt;
  // The port disappears for good once the loader has accepted this many
  // command frames, as when a USB cable is pulled in the middle of a run.
  std::optional<int> vanishAfterCommands;
  // The same seed gives the same losses, damage and noise every time.
  std::uint32_t seed = 1;
};

enum class WireDirection : std::uint8_t { kToDevice, kToTool };

// What the wire does to each character, decided by the faults' seed.
class FaultInjector {
 public:
  explicit FaultInjector(const LineFaults& faults);

  // The character as it arrives, or nothing when it is lost.
  std::optional<std::uint8_t> Pass(std::uint8_t byte, WireDirection direction);
  // Damages one character for certain: the one `after` characters from now
  // in this direction (0: the next one).
  void DamageLater(WireDirection direction, std::uint64_t after);
  // The noise bytes due by `nowMs`, oldest first.
  std::vector<std::uint8_t> NoiseDue(std::uint64_t nowMs);

  std::uint64_t Lost() const { return lost_; }
  std::uint64_t Damaged() const { return damaged_; }
  std::uint64_t NoiseBytes() const { return noiseBytes_; }

 private:
  bool Chance(double probability);
  std::uint8_t Damage(std::uint8_t byte);
  void PlanNoise(std::uint64_t fromMs);

  LineFaults faults_;
  SeededDice dice_;
  std::array<std::uint64_t, 2> seen_{};                // characters passed, per direction
  std::array<std::set<std::uint64_t>, 2> damageAt_{};  // indexes of characters to damage
  std::optional<std::uint64_t> nextNoiseMs_;
  std::size_t nextPlacedNoise_ = 0;  // the next of faults_.noiseAt, which is sorted
  std::uint64_t lost_ = 0;
  std::uint64_t damaged_ = 0;
  std::uint64_t noiseBytes_ = 0;
};

}  // namespace isp::devsim
