/*
 * Tests for the marker file that switches test mode on, and computes the seeded message hash.
 */
#include "package/test_mode.h"

#include <fstream>

#include "common/file_name.h"
#include "common/wrap_math.h"

namespace isp {

namespace {
constexpr std::streamoff kMarkerSize = 9;
}

bool TestModeOn(const PackageSettings& settings) {
  // The stream reports a missing or unreadable marker by its state.
  std::ifstream in(PathOfName(settings.markerPath), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  // The size is compared before reading, so a longer file that merely begins with the expected
  // content does not count.
  if (!in || in.tellg() != kMarkerSize) return false;
  in.seekg(0, std::ios::beg);
  std::string content(static_cast<std::size_t>(kMarkerSize), '\0');
  if (!in.read(content.data(), kMarkerSize)) return false;
  return content == settings.markerContent;
}

ShortStr MsgHash(const ShortStr& text, std::uint32_t seed) {
  std::uint32_t state = seed;
  // Adding 4 to i instead of subtracting it from the size keeps short texts from wrapping: 10
  // bytes hash the first 6, while 4 or fewer return the seed's own bytes.
  for (std::size_t i = 0; i + 4 < text.size(); ++i) state = Rol32(state + text[i]);
  return ShortStr{static_cast<std::uint8_t>(state), static_cast<std::uint8_t>(state >> 8),
                  static_cast<std::uint8_t>(state >> 16), static_cast<std::uint8_t>(state >> 24)};
}

}  // namespace isp
