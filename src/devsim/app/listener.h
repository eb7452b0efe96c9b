#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "devsim/app/app_events.h"

namespace isp::devsim {

// The application gives the line to its loader.
struct LoaderHandover {
  std::uint8_t divisor;
  std::uint32_t delayMs = 0;  // from the byte that completed the entry
  LoaderGreeting greeting = LoaderGreeting::kPromptUntilSpoken;
  std::optional<std::uint32_t> cipherState{};
  std::vector<std::uint8_t> pendingInput{};
  bool leavesPort = false;  // a USB module re-enumerates once its loader has spoken
};

// The loader is started but first agrees its cipher state with the tool.
struct KeyExchangeHandover {
  std::uint8_t divisor;
};

using Handover = std::variant<LoaderHandover, KeyExchangeHandover>;

// What a listener makes the device do in answer to a byte or to time passing.
struct Reaction {
  std::vector<std::uint8_t> reply;  // sent at once, on the listener's line
  std::optional<Handover> handover;
  bool defaultsRestored = false;
};

// One thing the device listens for on one line setting. It sees the bytes
// as the device receives them: after the line (speed, parity) and after the
// device type's framing.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) = 0;
  // Time has passed; listeners that speak on their own do so here.
  virtual Reaction Tick(std::uint32_t nowMs) {
    (void)nowMs;
    return {};
  }
};

}  // namespace isp::devsim
