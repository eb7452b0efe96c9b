#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "devices/image_class.h"
#include "package/package_settings.h"

namespace isp::pack {

// The class whose image length this is; none when no class has it.
std::optional<ImageClass> ClassForImageLength(std::size_t imageLength);

// A record: the image enciphered with the record cipher, followed by the
// check word (least significant byte first). PackError when the image length
// is not the image length of an image class.
std::vector<std::uint8_t> EncipherRecord(std::span<const std::uint8_t> image,
                                         const PackageSettings& settings);

// The bytes appended to the tool: the terminator, then one record and its
// trailer per image from the last image down to the first, so that the first
// image becomes program 1, nearest the end of the file.
std::vector<std::uint8_t> BuildPackage(const std::vector<std::vector<std::uint8_t>>& images,
                                       const PackageSettings& settings);

// The four bytes of a 32-bit word, least significant first.
void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word);

}  // namespace isp::pack
