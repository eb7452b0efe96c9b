#pragma once

#include <cstdint>

#include "devsim/app/listener.h"
#include "devsim/app/seeded_dice.h"
#include "devsim/loader/command_frame_receiver.h"
#include "devsim/loader/loader_cipher.h"

namespace isp::devsim {

// The loader's side of the key exchange. It announces itself with bursts of
// eight "?" until the tool starts a frame, takes the key request enciphered
// under the key-exchange start value, answers eight bytes whose last four
// are the new cipher state (little-endian), and hands the line to the loader
// once the confirmation has come enciphered under that state. A bad request,
// a wrong confirmation or none in time starts the exchange over, the next
// burst one interval later so that the tool never takes it for a reply.
class KeyExchangeListener : public Listener {
 public:
  // Bursts are far enough apart that the tool's pause (50 to 99 ms) and its
  // request fit between two of them even at 4800 bit/s.
  static constexpr std::uint32_t kAnnounceIntervalMs = 250;
  static constexpr int kPromptsPerBurst = 8;
  // After its reply the device waits this long for the confirmation (the
  // tool waits 1200 ms for the reply), then starts over.
  static constexpr std::uint32_t kConfirmationWaitMs = 1500;

  KeyExchangeListener(std::uint8_t divisor, std::uint32_t seed, std::uint32_t nowMs);

  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;
  Reaction Tick(std::uint32_t nowMs) override;

 private:
  void StartOver(std::uint32_t nowMs);

  std::uint8_t divisor_;
  SeededDice dice_;
  LoaderCipher cipher_;
  CommandFrameReceiver receiver_;
  bool awaitingConfirmation_ = false;
  std::uint32_t nextBurstMs_;
  std::uint32_t confirmationDeadlineMs_ = 0;
};

}  // namespace isp::devsim
