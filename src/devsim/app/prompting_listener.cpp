/*
 * Answers a byte below 0x80 with a silent loader handover that carries the byte along, ignores
 * higher ones, and prompts from Tick whenever the interval has run out.
 */
#include "devsim/app/prompting_listener.h"

namespace isp::devsim {

Reaction PromptingListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  (void)nowMs;
  if (byte >= 0x80) return {};
  Reaction reaction;
  reaction.handover = LoaderHandover{
      .divisor = divisor_, .greeting = LoaderGreeting::kSilent, .pendingInput = {byte}};
  return reaction;
}

Reaction PromptingListener::Tick(std::uint32_t nowMs) {
  if (nowMs < nextPromptMs_) return {};
  // Counted from this tick, so a late tick brings one prompt and no burst.
  nextPromptMs_ = nowMs + kPromptIntervalMs;
  Reaction reaction;
  reaction.reply.push_back('?');
  return reaction;
}

}  // namespace isp::devsim
