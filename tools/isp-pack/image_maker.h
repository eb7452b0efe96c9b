#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/image_class.h"
#include "package/package_settings.h"
#include "package/program_header.h"

namespace isp::pack {

using OptionBytes = std::array<std::uint8_t, kOptionByteCount>;

// Option bytes written when none are asked for: every option register at
// its erased-and-unprotected factory value 0x00.
inline constexpr OptionBytes kDefaultOptionBytes = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// What a header-less A32/A64 image is to be identified as by its tail check.
struct TailIdentity {
  bool prototype = false;
  std::uint16_t versionCode = 0;  // bit 15: 24 MHz; bits 11..0: three version digits
};

// Everything a firmware image is made of.
struct ImageRequest {
  ImageClass imageClass = ImageClass::kA32;
  // The start of the program area; when absent a generator seeded with
  // `seed` fills the first three quarters of the program area.
  std::optional<std::vector<std::uint8_t>> programData;
  std::uint32_t seed = 1;
  HeaderFields header;
  // Set: no header; the tail identifies the image instead (A32 and A64 only).
  std::optional<TailIdentity> headerless;
  // Set: the option bytes to write (C8, C32 and C130 only); absent: the defaults.
  std::optional<OptionBytes> optionBytes;
};

// Builds the image: program data, then the header (or the solved tail), the
// option bytes and last the signature table, so that the table covers every
// byte as it finally stands. A header, and the copy of it that classes with
// the header outside the program area carry at the end of that area, replace
// the program data where they stand. Unset bytes are 0xFF. PackError on a
// request that the class cannot carry.
std::vector<std::uint8_t> MakeImage(const ImageRequest& request, const PackageSettings& settings);

// The deterministic filler of the program area.
std::vector<std::uint8_t> GeneratedProgram(std::uint32_t seed, std::size_t length);

// Version code of a version text "d.dd" at 12 or 24 MHz; PackError when malformed.
std::uint16_t VersionCode(const std::string& version, bool clock24);

}  // namespace isp::pack
