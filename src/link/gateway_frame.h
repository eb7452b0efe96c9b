#pragma once

#include <cstdint>
#include <vector>

#include "common/short_string.h"

namespace isp {

// "JQ", length m + 2 (most significant byte first), channel, body, and the
// complement of the rotate-sum over channel and body (most significant first).
std::vector<std::uint8_t> BuildGatewayFrame(std::uint8_t channel, const ShortStr& body);

// The 16-bit rotate-sum: add each byte, then rotate left by one bit.
std::uint16_t GatewayRotateSum(const std::uint8_t* bytes, std::size_t count);

}  // namespace isp
