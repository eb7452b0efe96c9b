#pragma once

#include <array>
#include <cstdint>

#include "devices/image_class.h"

namespace isp {

// The four-byte signature that a loader of the "table" kind returns for a
// 128-byte block, as T0..T3 in the order the image's table stores them (the
// loader sends them as T3, T2, T1, T0). The packaging tool writes these into
// the image and the device models compute them over their flash.
std::array<std::uint8_t, 4> TableSignature(char family, const std::uint8_t* block);

// The "check" kind: check A, check B and their complements, over the block
// from the block-check seed pair, in the order the loader sends them.
std::array<std::uint8_t, 4> CheckSignature(const std::uint8_t* block);

}  // namespace isp
