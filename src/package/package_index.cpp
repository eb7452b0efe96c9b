#include "package/package_index.h"

#include <array>

namespace isp {

namespace {

constexpr std::uint64_t kTrailerSize = 4;
constexpr std::size_t kMaxRecords = 65535;

bool ReadWordAt(std::istream& file, std::uint64_t position, std::uint32_t& word) {
  std::array<char, kTrailerSize> bytes{};
  file.seekg(static_cast<std::streamoff>(position));
  if (!file.read(bytes.data(), bytes.size())) return false;
  word = 0;
  for (std::size_t i = kTrailerSize; i-- > 0;) {
    word = word << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  return true;
}

}  // namespace

PackageIndex IndexPackage(std::istream& file, std::uint32_t lengthMask) {
  PackageIndex index;
  file.clear();
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (!file || end < 0) return index;

  std::uint64_t position = static_cast<std::uint64_t>(end);
  while (index.records.size() < kMaxRecords) {
    std::uint32_t trailer = 0;
    if (position < kTrailerSize || !ReadWordAt(file, position - kTrailerSize, trailer)) break;
    const std::uint32_t length = trailer ^ lengthMask;
    if (length == 0) {
      index.end = IndexEnd::kTerminator;
      break;
    }
    if (length > position - kTrailerSize) break;
    const auto imageClass = ClassForRecordLength(length);
    if (!imageClass) {
      index.end = IndexEnd::kUnknownLength;
      index.badLength = length;
      break;
    }
    position -= kTrailerSize + length;
    index.records.push_back({position, length, *imageClass});
  }
  file.clear();
  return index;
}

}  // namespace isp
