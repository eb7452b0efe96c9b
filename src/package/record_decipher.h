#pragma once

#include <cstdint>
#include <span>

#include "package/package_settings.h"

namespace isp {

// Deciphers the image of a record of `length` bytes (image and 4-byte check
// word, little-endian) from `record` into `image`. True when the record was
// complete and its check word equals the cipher's sum state. A short record
// is deciphered as far as it goes and reported as damaged.
// Requires 4 <= length and length - 4 <= image.size().
bool DecipherRecord(std::span<const std::uint8_t> record, std::uint32_t length,
                    const PackageSettings& settings, std::span<std::uint8_t> image);

}  // namespace isp
