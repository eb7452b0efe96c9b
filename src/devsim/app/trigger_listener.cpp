/*
 * Keeps the last received bytes and tries the triggers in their order after each new one. The
 * first whose stage has been reached and whose bytes match gives its reply and handover, may set
 * the stage, and empties the buffer.
 */
#include "devsim/app/trigger_listener.h"

#include <algorithm>
#include <string_view>

namespace isp::devsim {

TriggerListener::TriggerListener(std::vector<Trigger> triggers) : triggers_(std::move(triggers)) {
  // The free final byte needs a place of its own, or the buffer would cut off the trigger's first
  // byte.
  for (const auto& t : triggers_)
    keep_ = std::max(keep_, t.bytes.size() + (t.anyFinalByte ? 1 : 0));
}

bool TriggerListener::Matches(const Trigger& trigger) const {
  const std::string_view recent(recent_);
  const std::string_view wanted(trigger.bytes.str());
  if (!trigger.anyFinalByte) return recent.ends_with(wanted);
  // With "ab" wanted, "xab!" matches, while "ab" alone still waits for one more byte.
  return recent.size() > wanted.size() && recent.substr(0, recent.size() - 1).ends_with(wanted);
}

Reaction TriggerListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  (void)nowMs;
  recent_.push_back(static_cast<char>(byte));
  if (recent_.size() > keep_) recent_.erase(0, recent_.size() - keep_);
  for (const auto& trigger : triggers_) {
    if (trigger.needsStage > stage_ || !Matches(trigger)) continue;
    Reaction reaction;
    reaction.reply = trigger.reply;
    reaction.handover = trigger.handover;
    // A final byte of 5 at a step of 10 ms adds 50 ms to the loader's delay.
    if (trigger.anyFinalByte && reaction.handover) {
      if (auto* loader = std::get_if<LoaderHandover>(&*reaction.handover))
        loader->delayMs += byte * trigger.delayStepMs;
    }
    if (trigger.setsStage >= 0) stage_ = trigger.setsStage;
    recent_.clear();  // the same bytes do not count twice
    return reaction;
  }
  return {};
}

}  // namespace isp::devsim
