#include <algorithm>

#include "link/link.h"

namespace isp {

void Link::TimeSlice() {
  // A lost port will answer nothing: the wait ends as if its countdown ran
  // out, also a wait that has none, so that no run hangs on a vanished device.
  // A wait that is already ending (Stop, a time-out) keeps its own reason.
  if (line_.PortLost() && !control_.Aborted()) control_.RunOutForLostPort();
  const std::uint32_t now = host_.TickCount();
  const std::uint32_t elapsed = std::min(now - lastSlice_, RunControl::kSliceMaxMs);
  if (elapsed < RunControl::kSliceMinMs) {
    // Sleeps until the slice ends, unless a byte or a message for the window
    // comes first: a wait wakes about twenty times a second for its countdown
    // and at once for what it waits on. A decoded hex frame puts its whole
    // payload into the ring at once while the port itself is empty: the wait
    // takes those bytes without sleeping, or a long reply would trickle out
    // a byte or two per slice and outlast its wait.
    Rest(RunControl::kSliceMinMs - elapsed, receive_.Empty() ? Wake::kOnInput : Wake::kAtOnce);
    return;
  }
  control_.CountDown(elapsed);
  lastSlice_ = now;
}

WaitEnd Link::Pause(std::uint32_t ms) {
  return PauseFor(ms, Wake::kOnMessage);
}

void Link::RSclear(std::uint16_t ms) {
  std::ignore = PauseFor(ms, Wake::kOnInput);
}

WaitEnd Link::PauseFor(std::uint32_t ms, Wake wake) {
  const bool discardInput = wake == Wake::kOnInput;
  const std::uint32_t start = host_.TickCount();
  for (;;) {
    std::uint8_t discarded = 0;
    const bool took = discardInput && line_.RSread(discarded);
    if (control_.Aborted()) return WaitEnd::kAborted;
    // Unsigned arithmetic keeps the elapsed time right across the tick wrap.
    const std::uint32_t elapsed = host_.TickCount() - start;
    if (elapsed >= ms) return WaitEnd::kDone;
    if (!took) Rest(std::min(ms - elapsed, RunControl::kSliceMinMs), wake);
  }
}

void Link::Rest(std::uint32_t ms, Wake wake) {
  host_.ProcessMessages();
  switch (wake) {
    case Wake::kAtOnce:
      return;
    case Wake::kOnInput:
      line_.AwaitInput(static_cast<int>(ms));
      return;
    case Wake::kOnMessage:
      // Bytes that came stay for the next read: only a message or the time
      // ends the rest.
      host_.WaitForInput(nullptr, ms);
      return;
  }
}

}  // namespace isp
