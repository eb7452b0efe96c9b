/*
 * Gathers line bytes into an address and a three-letter word and decides on a complete request at
 * its fourth byte. Hear keeps the partial message and passes a well-formed request for this card
 * to Answer, which either hands the line to the loader or arms a refusal. Tick sends the repeats
 * of that refusal. The two paths share only repeatsLeft_ and nextRepeatMs_.
 */
#include "devsim/app/card_listener.h"

#include <algorithm>

#include "devices/entry_constants.h"

namespace isp::devsim {

namespace {

constexpr std::size_t kRequestLength = 4;        // address and word
constexpr std::uint32_t kBitsPerCharacter = 11;  // start, 8 data, parity, stop

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

CardListener::CardListener(std::uint8_t address, ShortStr request, ShortStr answer,
                           std::uint8_t loaderDivisor, std::uint32_t lineBaud)
    : address_(address),
      request_(std::move(request)),
      answer_(std::move(answer)),
      loaderDivisor_(loaderDivisor),
      lineBaud_(lineBaud),
      refusal_(entry::kCardRefusal) {}

Reaction CardListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  // An address byte restarts the message even in the middle of a word, so a request that was cut
  // short cannot spoil the next one.
  if (byte <= kHighestAddress) {
    message_.assign(1, static_cast<char>(byte));
    return {};
  }
  if (message_.empty()) return {};
  message_.push_back(static_cast<char>(byte));
  const bool mine = static_cast<std::uint8_t>(message_[0]) == address_;
  if (message_.size() == 2 && byte == entry::kCardToldMark) {
    if (mine) repeatsLeft_ = 0;
    message_.clear();
    return {};
  }
  if (message_.size() < kRequestLength) return {};
  const std::string word = message_.substr(1);
  message_.clear();
  // A word with a non-letter is dropped without a refusal, and refusal repeats already running
  // carry on.
  if (!mine || !std::all_of(word.begin(), word.end(), IsLetter)) return {};
  return Answer(word, nowMs);
}

Reaction CardListener::Answer(const std::string& word, std::uint32_t nowMs) {
  Reaction reaction;
  if (word != request_.str()) {
    reaction.reply = Refusal();
    // These come on top of the refusal sent now: asked at 1000 ms, the card can refuse at 1000,
    // 1300, 1600 and 1900 ms.
    repeatsLeft_ = kRefusalRepeats;
    nextRepeatMs_ = nowMs + kRefusalRepeatMs;
    return reaction;
  }
  repeatsLeft_ = 0;
  reaction.reply.push_back(address_);
  for (std::size_t i = 0; i < answer_.size(); ++i) reaction.reply.push_back(answer_[i]);
  // The loader takes the line once the answer has left.
  const auto replyMs = static_cast<std::uint32_t>(
      (reaction.reply.size() * kBitsPerCharacter * 1000 + lineBaud_ - 1) / lineBaud_);
  // The delay is rounded up so the last stop bit is out: four bytes at 9600 bit/s take 4.58 ms,
  // which gives 5.
  reaction.handover = LoaderHandover{.divisor = loaderDivisor_, .delayMs = replyMs};
  return reaction;
}

Reaction CardListener::Tick(std::uint32_t nowMs) {
  if (repeatsLeft_ == 0 || nowMs < nextRepeatMs_) return {};
  --repeatsLeft_;
  nextRepeatMs_ = nowMs + kRefusalRepeatMs;
  Reaction reaction;
  reaction.reply = Refusal();
  return reaction;
}

}  // namespace isp::devsim
