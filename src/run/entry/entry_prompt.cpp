/*
 * Polls the link a byte at a time until the loader's prompt arrives, either with no floor or
 * giving up at the caller's.
 */
#include "run/entry/entry_routines.h"

namespace isp {

namespace {

constexpr std::uint8_t kPrompt = '?';

}  // namespace

WaitEnd AwaitPrompt(Link& link, std::uint32_t countdownMs, std::uint8_t& lastByte) {
  return link.WaitUntil(
      countdownMs,
      [&] {
        std::uint8_t b = 0;
        if (!link.ISPread(b)) return false;
        // Stored before the comparison, so a wait that ends done leaves 63, the code of '?', which
        // the hex-framed entry then reports.
        lastByte = b;
        return b == kPrompt;
      },
      RunControl::kNoFloor);
}

WaitEnd AwaitPromptAbove(Link& link, std::uint32_t countdownMs, std::uint32_t floorMs) {
  return link.WaitUntil(
      countdownMs,
      [&link] {
        std::uint8_t b = 0;
        return link.ISPread(b) && b == kPrompt;
      },
      floorMs);
}

}  // namespace isp
