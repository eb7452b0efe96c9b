/*
 * Gathers bytes into one line and compares it with the two known requests after each byte; a match
 * yields the reply and empties the line.
 */
#include "devsim/app/service_listener.h"

#include "devices/entry_constants.h"

namespace isp::devsim {

Reaction ServiceListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  (void)nowMs;
  // A new start drops whatever came before it, so noise cannot spoil the match.
  if (byte == '$') line_.clear();
  line_.push_back(static_cast<char>(byte));
  if (line_.size() > kLongestLine) line_.clear();
  Reaction reaction;
  std::string reply;
  if (line_ == entry::kServiceProbeRequest) {
    reply = entry::kServiceProbeReply;
  } else if (line_ == entry::kServiceRestoreCommand) {
    reply = std::string(entry::kServiceRestoreReplyPrefix) + "\r\n";
    reaction.defaultsRestored = true;
  } else {
    return {};
  }
  line_.clear();
  reaction.reply.assign(reply.begin(), reply.end());
  return reaction;
}

}  // namespace isp::devsim
