/*
 * Runs the exchange as two states told apart by awaitingConfirmation_: waiting for a key request,
 * then for its confirmation. Hear feeds the receiver, which deciphers with cipher_, so the cipher
 * must hold the right state before the first byte of each frame. Tick sends the prompts and ends
 * an overdue wait. Failures in either state lead to StartOver, which brings cipher, receiver and
 * timing back together.
 */
#include "devsim/app/key_exchange_listener.h"

#include <algorithm>

#include "common/protocol_constants.h"

namespace isp::devsim {

namespace {

constexpr std::uint8_t kPrompt = '?';
constexpr std::size_t kRequestLength = 8;
constexpr std::size_t kFillerAt = 4;

}  // namespace

KeyExchangeListener::KeyExchangeListener(std::uint8_t divisor, std::uint32_t seed,
                                         std::uint32_t nowMs)
    : divisor_(divisor), dice_(seed), nextBurstMs_(nowMs) {
  cipher_.Set(protocol::kKeyExchangeStart, true);
}

void KeyExchangeListener::StartOver(std::uint32_t nowMs) {
  // The dice are left alone, so the next try draws a further state from the sequence instead of
  // starting the sequence again.
  cipher_.Set(protocol::kKeyExchangeStart, true);
  receiver_.Reset();
  awaitingConfirmation_ = false;
  nextBurstMs_ = nowMs + kAnnounceIntervalMs;
}

Reaction KeyExchangeListener::Hear(std::uint8_t byte, std::uint32_t nowMs) {
  // Must be read before Feed changes it. Only a frame that was under way and ended without a
  // result counts as damaged; a stray byte between frames must not put off the next burst.
  const bool inFrame = !receiver_.Idle();
  const auto frame = receiver_.Feed(byte, cipher_);
  if (!frame) {
    // A damaged frame has moved the cipher on: the tool's next try starts
    // from the start value again.
    if (inFrame && receiver_.Idle()) StartOver(nowMs);
    return {};
  }
  Reaction reaction;
  if (!awaitingConfirmation_) {
    const auto& filler = protocol::kKeyRequestFiller;
    // The length is tested first because the comparison reads from the fifth byte on.
    if (frame->size() != kRequestLength ||
        !std::equal(filler.begin(), filler.end(), frame->begin() + kFillerAt)) {
      StartOver(nowMs);
      return {};
    }
    const std::uint32_t state = dice_.Next();
    reaction.reply.assign(frame->begin(), frame->begin() + kFillerAt);
    // Low byte first: state 0x11223344 goes out as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
      reaction.reply.push_back(static_cast<std::uint8_t>(state >> (8 * i)));
    // Set before the confirmation can arrive, since that frame is already deciphered under the new
    // state.
    cipher_.Set(state, true);
    awaitingConfirmation_ = true;
    confirmationDeadlineMs_ = nowMs + kConfirmationWaitMs;
    return reaction;
  }
  const auto& confirmation = protocol::kKeyConfirmation;
  // Giving both ends compares the lengths too, so a confirmation that is too short or too long
  // fails.
  if (std::equal(frame->begin(), frame->end(), confirmation.begin(), confirmation.end())) {
    // The state is read after the confirmation has been deciphered, so the loader goes on from
    // where the cipher now stands, not from the value sent in the reply.
    reaction.handover = LoaderHandover{.divisor = divisor_, .cipherState = cipher_.State()};
    return reaction;
  }
  StartOver(nowMs);
  return {};
}

Reaction KeyExchangeListener::Tick(std::uint32_t nowMs) {
  // Comes before the quiet test, and StartOver moves the burst on: a wait that runs out at 2500 ms
  // brings the next prompts at 2750 ms at the earliest.
  if (awaitingConfirmation_ && nowMs >= confirmationDeadlineMs_) StartOver(nowMs);
  // Quiet while a frame is coming in and while the tool owes the confirmation.
  if (awaitingConfirmation_ || !receiver_.Idle() || nowMs < nextBurstMs_) return {};
  nextBurstMs_ = nowMs + kAnnounceIntervalMs;
  Reaction reaction;
  reaction.reply.assign(kPromptsPerBurst, kPrompt);
  return reaction;
}

}  // namespace isp::devsim
