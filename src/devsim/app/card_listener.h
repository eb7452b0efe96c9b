#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "devsim/app/listener.h"

namespace isp::devsim {

// A monitoring card on the shared line. Messages start with an address byte
// (0..15): a request is the address and a three-letter word; "!" after an
// address tells that card the tool has heard what it said. The card answers
// only its own address: its own request word gets the answer word and the
// card starts its loader; any other word gets its address and a refusal
// byte, repeated a few times until the card is told "!" or asked again.
// Requests for other addresses pass it by.
class CardListener : public Listener {
 public:
  CardListener(std::uint8_t address, ShortStr request, ShortStr answer, std::uint8_t loaderDivisor,
               std::uint32_t lineBaud);

  static constexpr std::uint32_t kRefusalRepeatMs = 300;
  static constexpr int kRefusalRepeats = 3;

  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;
  Reaction Tick(std::uint32_t nowMs) override;

 private:
  static constexpr std::uint8_t kHighestAddress = 15;
  Reaction Answer(const std::string& word, std::uint32_t nowMs);
  std::vector<std::uint8_t> Refusal() const { return {address_, refusal_}; }

  std::uint8_t address_;
  ShortStr request_;
  ShortStr answer_;
  std::uint8_t loaderDivisor_;
  std::uint32_t lineBaud_;
  std::uint8_t refusal_;
  std::string message_;
  int repeatsLeft_ = 0;
  std::uint32_t nextRepeatMs_ = 0;
};

}  // namespace isp::devsim
