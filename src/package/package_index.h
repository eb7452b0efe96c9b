#pragma once

#include <cstdint>
#include <istream>
#include <vector>

#include "devices/image_class.h"
#include "package/code_signature.h"

namespace isp {

// Where one record of the package lies and what class its length gives.
struct RecordPlace {
  std::uint64_t offset = 0;  // start of the record in the file
  std::uint32_t length = 0;  // record length: enciphered image and check word
  ImageClass imageClass = ImageClass::kA32;
};

// How the walk through the package ended.
enum class IndexEnd : std::uint8_t {
  kTerminator,     // the package ends properly (also: a file without records)
  kUnknownLength,  // a trailer unmasks to a length that is no record length
  kOutsideFile,    // a trailer or record would lie outside the file, or it is unreadable
};

// Every record of the package, found by one walk back from the end of the
// file, so that the program list and each load find their record without
// walking again.
struct PackageIndex {
  std::vector<RecordPlace> records;  // records[0] is record 1, nearest the end of the file
  IndexEnd end = IndexEnd::kOutsideFile;
  std::uint32_t badLength = 0;   // the length that ended a kUnknownLength walk
  std::uint64_t packageEnd = 0;  // where the walk began: the end of the file or of what was signed
  CodeSignature codeSignature;

  bool Complete() const { return end == IndexEnd::kTerminator; }
  // The number of the record at which an incomplete walk stopped.
  std::size_t StoppedAt() const { return records.size() + 1; }
};

// Walks back from the end of `file` over the records, each followed by its
// length XOR `lengthMask`; the package starts with the mask itself, which
// unmasks to 0 and ends the walk. A length reaching before the start of the
// file ends it as kOutsideFile, so a damaged trailer never sends it outside
// the file. Record numbers are 16-bit, so it passes at most 65535 records.
// In a code-signed file the walk begins before the certificate table and the
// zero bytes that aligned it; a directory that names no proper table is
// ignored, so the walk of such a file begins at its end.
PackageIndex IndexPackage(std::istream& file, std::uint32_t lengthMask);

}  // namespace isp
