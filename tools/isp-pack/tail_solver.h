#pragma once

#include <cstdint>
#include <vector>

namespace isp::pack {

// Number of bytes at the very end of a header-less image that the solver
// chooses so that the tail check takes a wanted value. Three free bytes miss
// a few hundred of the 65536 values; four reach every one.
inline constexpr std::size_t kTailFreeBytes = 4;

// Rewrites the last kTailFreeBytes bytes of the image so that the tail check
// from the seed pair equals `wanted`; false when no choice gives it.
bool SolveTailCheck(std::vector<std::uint8_t>& image, std::uint16_t wanted, std::uint8_t seedA,
                    std::uint8_t seedB);

}  // namespace isp::pack
