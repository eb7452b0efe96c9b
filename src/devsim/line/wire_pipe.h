#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "devsim/app/line_setting.h"

namespace isp::devsim {

// One direction of a serial wire: characters leave the sender one after
// another, each taking its time at the sender's settings, and arrive when
// their stop bit is done. Time is in nanoseconds of the owner's clock.
class WirePipe {
 public:
  struct Character {
    std::uint8_t value;
    LineSetting line;
    std::uint64_t arriveNs;
  };

  // Hands a character to the sender at `readyNs`; it goes out once the ones
  // before it have. A character lost on the way (nothing) still takes its time.
  // Returns when it arrives.
  std::uint64_t Send(std::optional<std::uint8_t> value, LineSetting line, std::uint64_t readyNs);
  // The next character, when it has arrived by `ns`.
  std::optional<Character> TakeArrived(std::uint64_t ns);
  std::optional<std::uint64_t> NextArrivalNs() const;
  // When the sender has sent everything it was given.
  std::uint64_t IdleNs() const { return busyUntilNs_; }

 private:
  std::deque<Character> inFlight_;
  std::uint64_t busyUntilNs_ = 0;
};

}  // namespace isp::devsim
