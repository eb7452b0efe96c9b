#pragma once

#include <cstdint>

namespace isp {

// Attribute bits of a status word: colours added to black, and bold. With
// no colour bit the word takes the panel's plain text colour.
namespace attr {
inline constexpr std::uint8_t kPlain = 0;
inline constexpr std::uint8_t kRed = 1;
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kBlue = 4;
inline constexpr std::uint8_t kBold = 8;
inline constexpr std::uint8_t kError = kBold | kRed;      // failures and conflicts
inline constexpr std::uint8_t kSuccess = kBold | kGreen;  // the final success line
}  // namespace attr

}  // namespace isp
