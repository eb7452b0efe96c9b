/*
 * Models one direction of a wire as a queue of characters stamped with their arrival times, which
 * never decrease because each start waits for the previous end.
 */
#include "devsim/line/wire_pipe.h"

#include <algorithm>

#include "devsim/line/character_time.h"

namespace isp::devsim {

std::uint64_t WirePipe::Send(std::optional<std::uint8_t> value, LineSetting line,
                             std::uint64_t readyNs) {
  // With the sender busy until 800, a character ready at 500 starts at 800.
  const std::uint64_t startNs = std::max(readyNs, busyUntilNs_);
  busyUntilNs_ = startNs + CharacterTimeNs(line);
  if (value) inFlight_.push_back({*value, line, busyUntilNs_});
  return busyUntilNs_;
}

std::optional<WirePipe::Character> WirePipe::TakeArrived(std::uint64_t ns) {
  if (inFlight_.empty() || inFlight_.front().arriveNs > ns) return std::nullopt;
  const Character c = inFlight_.front();
  inFlight_.pop_front();
  return c;
}

std::optional<std::uint64_t> WirePipe::NextArrivalNs() const {
  if (inFlight_.empty()) return std::nullopt;
  return inFlight_.front().arriveNs;
}

}  // namespace isp::devsim
