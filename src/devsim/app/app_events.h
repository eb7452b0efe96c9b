#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "devsim/app/line_setting.h"

namespace isp::devsim {

// One byte the device puts on the line, with the settings it sends at and
// the moment it starts sending.
struct LineByte {
  std::uint8_t value;
  LineSetting line;
  std::uint32_t atMs;
};

// How the loader announces itself once it has the line.
enum class LoaderGreeting : std::uint8_t {
  kPromptUntilSpoken,  // "?" about every 100 ms until the tool sends something
  kSilent,             // nothing: the tool does not wait for a prompt
  kReadyTextUnasked,   // the ready text at once, without a ready request (USB modules)
};

// The application has handed the line to its ISP loader.
struct LoaderStart {
  std::uint32_t atMs;    // when the loader has the line
  std::uint8_t divisor;  // it talks at 115200 / divisor bit/s, no parity
  LoaderGreeting greeting;
  // The state agreed in a key exchange; the loader continues from it with the cipher on.
  std::optional<std::uint32_t> cipherState;
  // Bytes the device received before the handover that belong to the loader.
  std::vector<std::uint8_t> pendingInput;
};

// A USB module leaves the port while it switches over, and comes back.
struct PortGone {
  std::uint32_t atMs;
  std::uint32_t forMs;
};

// The application confirmed a restore of its default settings.
struct DefaultsRestored {
  std::uint32_t atMs;
};

using AppEvent = std::variant<LoaderStart, PortGone, DefaultsRestored>;

}  // namespace isp::devsim
