/*
 * Finds a record by walking backwards from the end of the file, one length trailer at a time. Each
 * step reads the trailer just below the current position, unmasks it and moves to the start of the
 * record before it, so index 1 is the last record.
 */
#include "package/package_walk.h"

#include <array>

namespace isp {

namespace {

constexpr std::uint64_t kTrailerSize = 4;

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

WalkResult WalkPackage(std::istream& file, std::uint16_t index, std::uint32_t lengthMask) {
  WalkResult result;
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (!file || end < 0) return result;

  std::uint64_t position = static_cast<std::uint64_t>(end);
  for (std::uint16_t step = 0; step < index; ++step) {
    std::uint32_t trailer = 0;
    if (position < kTrailerSize || !ReadWordAt(file, position - kTrailerSize, trailer))
      return result;
    const std::uint32_t length = trailer ^ lengthMask;
    if (length == 0) {
      result.outcome = WalkOutcome::kTerminator;
      return result;
    }
    // Compared with what lies before the trailer, so the unsigned subtraction below cannot wrap:
    // at position 100 the length may be at most 96, which gives offset 0.
    if (length > position - kTrailerSize) return result;
    position -= kTrailerSize + length;
    result.length = length;
  }
  result.outcome = index == 0 ? WalkOutcome::kTerminator : WalkOutcome::kRecord;
  result.offset = position;
  return result;
}

}  // namespace isp
