/*
 * Polls the link for a '?' byte, pacing each round with TimeSlice. One wait ends only on the
 * prompt or an abort; the other also gives up once the countdown drops below its floor.
 */
#include "link/entry_routines.h"

namespace isp {

namespace {

constexpr std::uint8_t kPrompt = '?';

}  // namespace

bool AwaitPrompt(Link& link, std::uint32_t waitCount, std::uint8_t& lastByte) {
  link.WaitCount = waitCount;
  while (!link.AbortFlag) {
    link.TimeSlice();
    std::uint8_t b = 0;
    if (!link.ISPread(b)) continue;
    lastByte = b;
    if (b == kPrompt) return true;
  }
  return false;
}

bool AwaitPromptAbove(Link& link, std::uint32_t waitCount, std::uint32_t floorMs) {
  link.WaitCount = waitCount;
  do {
    link.TimeSlice();
    std::uint8_t b = 0;
    if (link.ISPread(b) && b == kPrompt) return true;
  } while (!link.AbortFlag && link.WaitCount >= floorMs);
  return false;
}

}  // namespace isp
