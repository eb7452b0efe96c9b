#pragma once

#include <cstdint>
#include <istream>

namespace isp {

// Where the walk from the end of the executable ended.
enum class WalkOutcome : std::uint8_t {
  kRecord,      // the record asked for
  kTerminator,  // index 0, or the package ends before that record
  kFailed,      // unreadable file, or a trailer that points outside the file
};

struct WalkResult {
  WalkOutcome outcome = WalkOutcome::kFailed;
  std::uint64_t offset = 0;  // start of the record in the file
  std::uint32_t length = 0;  // record length: enciphered image and check word
};

// Walks back from the end of `file` over `index` records, each followed by
// its length XOR `lengthMask`; the package starts with the mask itself, which
// unmasks to 0 and ends the walk. A length reaching before the start of the
// file fails the walk, so a damaged trailer never sends it outside the file.
WalkResult WalkPackage(std::istream& file, std::uint16_t index, std::uint32_t lengthMask);

}  // namespace isp
