#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/short_string.h"
#include "common/wrap_math.h"

// The ASCII-hex frames of the device types that do not take raw bytes. Both
// directions share the frame check; they differ in tag and length field.
namespace isp {

inline constexpr std::uint8_t kFrameCheckStart = 7;

// check := rotate-left-by-one(check + c).
inline void FrameCheckAdd(std::uint8_t c, std::uint8_t& check) {
  check = Rol8(static_cast<std::uint8_t>(check + c));
}

// Tool to device: 0x00 "FLW" "0" hex(n) hex(bytes) hex(check) "X", 2n + 9 bytes.
std::vector<std::uint8_t> BuildHostHexFrame(const ShortStr& payload);

// Device to tool: 0x00 "fl" hhh (N) 2N hex digits, two check digits, "X".
// Gives the payload of a well-formed frame that fills `frame` exactly, nothing
// for anything else. A payload of more than 255 bytes does not fit a reply and
// would reach the caller cut short, so such a frame is bad as a whole.
std::optional<ShortStr> DecodeDeviceHexFrame(std::span<const std::uint8_t> frame);

}  // namespace isp
