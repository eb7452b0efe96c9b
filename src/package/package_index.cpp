/*
 * Finds the package's records from back to front, since each length stands behind its record.
 * IndexPackage picks the end to start from, and WalkBackFrom collects records until the
 * terminator, a bad length or the file's start stops it. In a signed file an incomplete walk is
 * tried again from before the zeros that precede the table.
 */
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
  // Little-endian: the bytes 04 80 00 00 give 0x8004.
  for (std::size_t i = kTrailerSize; i-- > 0;) {
    word = word << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  return true;
}

PackageIndex WalkBackFrom(std::istream& file, std::uint64_t end, std::uint32_t lengthMask) {
  PackageIndex index;
  index.packageEnd = end;
  std::uint64_t position = end;
  while (index.records.size() < kMaxRecords) {
    std::uint32_t trailer = 0;
    if (position < kTrailerSize || !ReadWordAt(file, position - kTrailerSize, trailer)) break;
    const std::uint32_t length = trailer ^ lengthMask;
    if (length == 0) {
      index.end = IndexEnd::kTerminator;
      break;
    }
    // Compared before subtracting, since the unsigned position would wrap; the end then keeps its
    // default, kOutsideFile.
    if (length > position - kTrailerSize) break;
    const auto imageClass = ClassForRecordLength(length);
    if (!imageClass) {
      index.end = IndexEnd::kUnknownLength;
      index.badLength = length;
      break;
    }
    // From position 40000 a length of 32772 leads to 40000 - 4 - 32772 = 7224, where the previous
    // record's trailer ends.
    position -= kTrailerSize + length;
    index.records.push_back({position, length, *imageClass});
  }
  // A failed read leaves failbit set, and the next walk's seekg would then do nothing.
  file.clear();
  return index;
}

}  // namespace

PackageIndex IndexPackage(std::istream& file, std::uint32_t lengthMask) {
  file.clear();
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (!file || size < 0) return PackageIndex{};
  const auto fileSize = static_cast<std::uint64_t>(size);

  const CodeSignature signature = FindCodeSignature(file, fileSize);
  const bool isSigned = signature.kind == CodeSignatureKind::kPresent;
  PackageIndex index = WalkBackFrom(file, isSigned ? signature.tableOffset : fileSize, lengthMask);
  // The package may end before the zeros that aligned the table: the first
  // end from which the walk reaches the terminator is the package's.
  for (std::uint8_t zeros = 1; isSigned && !index.Complete() && zeros <= signature.zerosBefore;
       ++zeros) {
    // A walk that does not complete is dropped, so the index keeps the result of the first one.
    PackageIndex shorter = WalkBackFrom(file, signature.tableOffset - zeros, lengthMask);
    if (shorter.Complete()) index = std::move(shorter);
  }
  index.codeSignature = signature;
  return index;
}

}  // namespace isp
