#include <algorithm>

#include "link/link.h"

namespace isp {

namespace {

// Time is counted in slices of at least 50 ms, so the tick granularity does
// not matter, and at most 180 ms, so a long blocking step (a question, a
// sleep) costs a timed wait no more than that.
constexpr std::uint32_t kSliceMinMs = 50;
constexpr std::uint32_t kSliceMaxMs = 180;

}  // namespace

void Link::TimeSlice() {
  // A lost port will answer nothing: the wait ends as if its countdown ran
  // out, also a wait that has none, so that no run hangs on a vanished device.
  // A wait that is already ending (Stop, a time-out) keeps its own reason.
  if (line_.PortLost() && !control_.Aborted()) control_.RunOut();
  const std::uint32_t now = host_.TickCount();
  const std::uint32_t elapsed = std::min(now - lastSlice_, kSliceMaxMs);
  if (elapsed < kSliceMinMs) {
    host_.ProcessMessages();
    // Sleeps until the slice ends, unless a byte or a message for the window
    // comes first: a wait wakes about twenty times a second for its countdown
    // and at once for what it waits on. A decoded hex frame puts its whole
    // payload into the ring at once while the port itself is empty: the wait
    // takes those bytes without sleeping, or a long reply would trickle out
    // a byte or two per slice and outlast its wait.
    if (receive_.Empty()) line_.AwaitInput(static_cast<int>(kSliceMinMs - elapsed));
    return;
  }
  control_.CountDown(elapsed);
  lastSlice_ = now;
}

}  // namespace isp
