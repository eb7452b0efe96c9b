#pragma once

#include <cstdint>

namespace isp::devsim {

// The time a simulated line runs on, in milliseconds. In process the line
// moves it forward itself whenever the tool waits on the wire, so a whole
// session takes no real time; whoever builds the line supplies the clock.
class LineClock {
 public:
  virtual ~LineClock() = default;
  virtual std::uint64_t Now() const = 0;
  virtual void Advance(std::uint64_t ms) = 0;
  // Moves to `time` unless the clock is already past it.
  virtual void AdvanceTo(std::uint64_t time) = 0;
};

}  // namespace isp::devsim
