/*
 * Sends a challenge line until the first byte arrives, then compares what it hears with an answer
 * worked out once in the constructor. Tick does the sending and Hear the matching, with answering_
 * as the one-way switch between them. In the per-character form TakeFramedCharacter first strips
 * prefix and check byte, so the matching is the same for both forms. A full match ends in a key
 * exchange handover, not in a direct loader start.
 */
#include "devsim/app/challenge_listener.h"

#include <string_view>

#include "common/wrap_math.h"

namespace isp::devsim {

namespace {

constexpr std::uint8_t kCr = '\r';

std::uint8_t SwapNibbles(std::uint8_t b) {
  // The cast drops the bits shifted above the byte: 0x3A becomes 0xA3.
  return static_cast<std::uint8_t>(b << 4 | b >> 4);
}

}  // namespace

ChallengeBytes TransformChallenge(ChallengeBytes bytes) {
  std::uint8_t key = entry::kChallengeKeyStart;
  for (int pass = 0; pass < entry::kChallengePasses; ++pass) {
    for (auto& b : bytes) {
      b = static_cast<std::uint8_t>(SwapNibbles(b) + key);
      // The key comes from the byte just written and runs on across bytes and passes without a
      // reset, so changing the order of the loops changes the result.
      key = static_cast<std::uint8_t>(~b + entry::kChallengeKeyIncrement);
    }
  }
  return bytes;
}

ChallengeListener::ChallengeListener(ChallengeBytes challenge, bool perCharacter,
                                     std::uint8_t keyDivisor, std::uint32_t nowMs)
    : challenge_(challenge),
      perCharacter_(perCharacter),
      keyDivisor_(keyDivisor),
      nextLineMs_(nowMs) {
  expected_ = ShortStr(entry::kChallengeAnswerWord);
  for (std::uint8_t b : TransformChallenge(challenge_)) expected_ += b;
  expected_ += kCr;
}

ShortStr ChallengeListener::Line() const {
  ShortStr line(entry::kChallengePrefix);
  for (std::uint8_t b : challenge_) line += b;
  line += kCr;
  return line;
}

bool ChallengeListener::TakeFramedCharacter(std::uint8_t byte, std::uint8_t& ch) {
  const std::string_view prefix = entry::kChallengeCharPrefix95;
  window_.push_back(static_cast<char>(byte));
  // The window holds prefix, character and check byte. Dropping the oldest byte lets it find the
  // prefix again after stray bytes.
  if (window_.size() > prefix.size() + 2) window_.erase(0, 1);
  if (window_.size() < prefix.size() + 2 || !std::string_view(window_).starts_with(prefix))
    return false;
  ch = static_cast<std::uint8_t>(window_[prefix.size()]);
  const auto x = static_cast<std::uint8_t>(window_[prefix.size() + 1]);
  // Cleared before the check is judged, so a character with a wrong check byte is lost whole and
  // the next needs its full prefix.
  window_.clear();
  return x == Rol8(static_cast<std::uint8_t>(entry::kChallengeCharStart95 + ch));
}

Reaction ChallengeListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  (void)nowMs;
  // Set by the first byte of whatever kind, even one that belongs to no valid answer, and not
  // cleared again in this listener.
  answering_ = true;
  std::uint8_t ch = byte;
  if (perCharacter_ && !TakeFramedCharacter(byte, ch)) return {};
  answer_.push_back(static_cast<char>(ch));
  // Only the newest bytes, as many as the answer has, are kept. Noise or a failed try before a
  // correct answer therefore needs no reset.
  if (answer_.size() > expected_.size()) answer_.erase(0, answer_.size() - expected_.size());
  if (answer_ != expected_.str()) return {};
  Reaction reaction;
  reaction.handover = KeyExchangeHandover{keyDivisor_};
  return reaction;
}

Reaction ChallengeListener::Tick(std::uint32_t nowMs) {
  if (answering_ || nowMs < nextLineMs_) return {};
  nextLineMs_ = nowMs + kRepeatMs;
  const ShortStr line = Line();
  Reaction reaction;
  reaction.reply.assign(line.data(), line.data() + line.size());
  return reaction;
}

}  // namespace isp::devsim
