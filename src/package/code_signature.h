#pragma once

#include <cstdint>
#include <istream>

namespace isp {

// Windows code signing appends a certificate table to the signed file and
// records its file offset and size in the PE header's security directory
// (data directory 4). A package appended before signing then ends where the
// signer's padding and that table begin, no longer at the end of the file.
enum class CodeSignatureKind : std::uint8_t {
  kNone,     // no PE file, or its security directory is empty
  kPresent,  // a certificate table lies after the headers and ends with the file
  kInvalid,  // the directory names a table that cannot be there
};

struct CodeSignature {
  CodeSignatureKind kind = CodeSignatureKind::kNone;
  std::uint64_t tableOffset = 0;  // kPresent and kInvalid: where the directory says
  std::uint64_t tableSize = 0;
  // kPresent: zero bytes directly before the table (at most 7), which a
  // signer may have added to align the table to 8 bytes.
  std::uint8_t zerosBefore = 0;
};

// Reads the PE headers of `file`, which is `fileSize` bytes long. Headers
// that are cut short, point outside the file or are of no known form count
// as kNone; nothing outside the file is ever read.
CodeSignature FindCodeSignature(std::istream& file, std::uint64_t fileSize);

}  // namespace isp
