#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "link/link.h"
#include "run/run_events.h"

namespace isp {

// The loader's reply time of the run's own reads.
inline constexpr std::uint32_t kRunReplyWaitMs = 1200;

// A reply of a fixed length.
struct [[nodiscard]] Reply {
  std::vector<std::uint8_t> bytes;  // as many as came
  bool inTime = false;              // all came, with at least the floor of the countdown left
  bool aborted = false;             // the run was aborted in the wait: it ends

  std::uint8_t operator[](std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
};

// Arms the countdown with `waitMs` and collects up to `count` bytes with the
// link's timed wait; stops at the first byte that does not come in time.
inline Reply ReadReply(Link& link, std::size_t count, std::uint32_t waitMs = kRunReplyWaitMs) {
  Reply reply;
  link.control().Arm(waitMs);
  while (reply.bytes.size() < count) {
    std::uint8_t b = 0;
    const WaitEnd end = link.WaitForByte(b);
    if (end != WaitEnd::kDone) {
      reply.aborted = end == WaitEnd::kAborted;
      break;
    }
    reply.bytes.push_back(b);
  }
  reply.inTime = reply.bytes.size() == count && link.control().AboveFloor();
  return reply;
}

// A command made of a protocol constant's bytes.
template <std::size_t N>
ShortStr CommandOf(const std::array<std::uint8_t, N>& bytes) {
  return ShortStr::FromBytes(bytes.data(), bytes.size());
}

// The outcome of the current step: it went well, or it failed.
inline void ShowOk(RunEvents& events, const std::string& word = "ok") {
  events.Outcome(Verdict::kOk, word);
}
inline void ShowError(RunEvents& events, const std::string& word = "error") {
  events.Outcome(Verdict::kFailure, word);
}
// A failed run's result on a line of its own ("Versions conflict !!!").
inline void ShowVerdict(RunEvents& events, const std::string& verdict) {
  events.StepBegun(StepKind::kResult, "");
  ShowError(events, verdict);
}
// One of the run's own bounds ended it: says which, so that a line that
// stopped for a bound is not mistaken for a device that failed on its own.
// `one` and `many` name what was counted.
inline void ShowBound(RunEvents& events, std::uint32_t count, const std::string& one,
                      const std::string& many) {
  ShowVerdict(events, "Gave up after " + std::to_string(count) + " " + (count == 1 ? one : many));
}

}  // namespace isp
