#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/short_string.h"
#include "devices/entry_constants.h"
#include "devsim/app/listener.h"

namespace isp::devsim {

using ChallengeBytes = std::array<std::uint8_t, entry::kChallengeBytes>;

// The device's side of the text challenge (service function 09): it sends
// "ISP", eight challenge bytes and CR, repeating the line until the tool
// starts answering, and expects the answer word, the bytes transformed in
// nine passes, and CR. A type whose challenge is answered per
// character gets one character at a time, each behind the prefix and
// followed by its check byte x.
class ChallengeListener : public Listener {
 public:
  static constexpr std::uint32_t kRepeatMs = 2000;

  ChallengeListener(ChallengeBytes challenge, bool perCharacter, std::uint8_t keyDivisor,
                    std::uint32_t nowMs);

  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;
  Reaction Tick(std::uint32_t nowMs) override;

  // The line the device sends, and the answer it accepts.
  ShortStr Line() const;
  const ShortStr& ExpectedAnswer() const { return expected_; }

 private:
  // A character of the per-character form, or nothing while the window is not one.
  bool TakeFramedCharacter(std::uint8_t byte, std::uint8_t& ch);

  ChallengeBytes challenge_;
  bool perCharacter_;
  std::uint8_t keyDivisor_;
  ShortStr expected_;
  std::string answer_;
  std::string window_;
  bool answering_ = false;
  std::uint32_t nextLineMs_;
};

// The nine-pass transform of the challenge bytes, as the device checks it.
ChallengeBytes TransformChallenge(ChallengeBytes bytes);

}  // namespace isp::devsim
