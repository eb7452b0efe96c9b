#pragma once

#include <cstdint>

#include "devsim/app/listener.h"

namespace isp::devsim {

// A loader just switched on that has not taken the line yet because the
// device also offers a key exchange at another speed: it prompts "?" about
// every 100 ms and takes the line with the first text byte the tool sends
// at its speed (the byte is handed on). Garbage from the other speed
// (top bit set) does not count.
class PromptingListener : public Listener {
 public:
  static constexpr std::uint32_t kPromptIntervalMs = 100;

  PromptingListener(std::uint8_t divisor, std::uint32_t nowMs)
      : divisor_(divisor), nextPromptMs_(nowMs) {}

  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;
  Reaction Tick(std::uint32_t nowMs) override;

 private:
  std::uint8_t divisor_;
  std::uint32_t nextPromptMs_;
};

}  // namespace isp::devsim
