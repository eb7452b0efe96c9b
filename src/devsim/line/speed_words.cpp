#include "devsim/line/speed_words.h"

namespace isp::devsim {

std::optional<std::uint8_t> DivisorForSpeedWord(const DeviceEntry& row, std::uint16_t word) {
  // The words a loader knows are the ones the run sends it: the first
  // speed-up of a few types and the fast word of the later speed increase.
  if (row.firstSpeedUp) {
    const auto& command = row.firstSpeedUp->command;
    const auto firstWord = static_cast<std::uint16_t>(command[1] | command[2] << 8);
    if (word == firstWord) return row.firstSpeedUp->divisor;
  }
  if (row.fastSpeed && row.fastSpeed->word == word) return row.fastSpeed->divisor;
  return std::nullopt;
}

}  // namespace isp::devsim
