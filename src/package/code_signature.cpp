#include "package/code_signature.h"

#include <array>
#include <optional>

namespace isp {

namespace {

// Offsets of the PE format that lead to the security directory.
constexpr std::uint64_t kNewHeaderPointer = 0x3C;  // DOS header: where "PE\0\0" lies
constexpr std::uint64_t kFileHeaderSize = 20;      // machine .. characteristics
constexpr std::uint64_t kOptionalSizeField = 16;   // in the file header
constexpr std::uint64_t kDirectoryEntrySize = 8;   // offset and size, 32 bits each
constexpr std::uint64_t kSecurityDirectory = 4;
constexpr std::uint64_t kCertificateHeaderSize = 8;  // length, revision, type
constexpr std::uint8_t kMaxAlignment = 7;

// Where the two optional-header forms keep their directory count and the
// directories themselves.
struct OptionalForm {
  std::uint16_t magic;
  std::uint64_t countOffset;
  std::uint64_t directoriesOffset;
};
constexpr std::array<OptionalForm, 2> kOptionalForms = {{
    {0x10B, 92, 96},    // PE32
    {0x20B, 108, 112},  // PE32+
}};

// A little-endian number of `width` bytes at `at`, when it lies in the file.
std::optional<std::uint64_t> ReadNumber(std::istream& file, std::uint64_t fileSize,
                                        std::uint64_t at, std::size_t width) {
  if (at > fileSize || width > fileSize - at) return std::nullopt;
  std::array<char, 8> bytes{};
  file.clear();
  file.seekg(static_cast<std::streamoff>(at));
  if (!file.read(bytes.data(), static_cast<std::streamsize>(width))) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
  return value;
}

struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t headersEnd = 0;  // the end of the optional header
};

// The security directory, when the headers are whole and hold one.
std::optional<Directory> ReadSecurityDirectory(std::istream& file, std::uint64_t fileSize) {
  if (ReadNumber(file, fileSize, 0, 2) != 0x5A4D) return std::nullopt;  // "MZ"
  const auto peAt = ReadNumber(file, fileSize, kNewHeaderPointer, 4);
  if (!peAt || ReadNumber(file, fileSize, *peAt, 4) != 0x00004550) return std::nullopt;  // "PE\0\0"
  const std::uint64_t fileHeader = *peAt + 4;
  const std::uint64_t optional = fileHeader + kFileHeaderSize;
  const auto optionalSize = ReadNumber(file, fileSize, fileHeader + kOptionalSizeField, 2);
  const auto magic = ReadNumber(file, fileSize, optional, 2);
  if (!optionalSize || !magic) return std::nullopt;
  for (const OptionalForm& form : kOptionalForms) {
    if (*magic != form.magic) continue;
    const auto count = ReadNumber(file, fileSize, optional + form.countOffset, 4);
    const std::uint64_t entry =
        optional + form.directoriesOffset + kSecurityDirectory * kDirectoryEntrySize;
    if (!count || *count <= kSecurityDirectory ||
        entry + kDirectoryEntrySize > optional + *optionalSize) {
      return std::nullopt;
    }
    const auto offset = ReadNumber(file, fileSize, entry, 4);
    const auto size = ReadNumber(file, fileSize, entry + 4, 4);
    if (!offset || !size) return std::nullopt;
    return Directory{*offset, *size, optional + *optionalSize};
  }
  return std::nullopt;
}

std::uint8_t ZerosBefore(std::istream& file, std::uint64_t fileSize, std::uint64_t at,
                         std::uint64_t floor) {
  std::uint8_t zeros = 0;
  while (zeros < kMaxAlignment && at - zeros > floor &&
         ReadNumber(file, fileSize, at - zeros - 1, 1) == 0) {
    ++zeros;
  }
  return zeros;
}

}  // namespace

CodeSignature FindCodeSignature(std::istream& file, std::uint64_t fileSize) {
  CodeSignature place;
  const auto directory = ReadSecurityDirectory(file, fileSize);
  file.clear();
  if (!directory || (directory->offset == 0 && directory->size == 0)) return place;
  place.tableOffset = directory->offset;
  place.tableSize = directory->size;
  // The table follows everything it signs, so it ends the file; one that
  // overlaps the headers, is too short for its own header or leaves bytes
  // after it was not made by a signer.
  const bool fits = directory->offset >= directory->headersEnd &&
                    directory->size >= kCertificateHeaderSize &&
                    directory->offset + directory->size == fileSize;
  if (!fits) {
    place.kind = CodeSignatureKind::kInvalid;
    return place;
  }
  place.kind = CodeSignatureKind::kPresent;
  place.zerosBefore = ZerosBefore(file, fileSize, directory->offset, directory->headersEnd);
  file.clear();
  return place;
}

}  // namespace isp
