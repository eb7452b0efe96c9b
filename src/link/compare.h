#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/link.h"
#include "link/status_lines.h"

// The comparison of the device's program with the program image, block by
// block, by the four-byte signature the loader returns for each 128-byte
// block instead of the block itself.
namespace isp {

struct [[nodiscard]] ComparisonResult {
  // Stop or a countdown that ran out ended the comparison: the run ends.
  bool aborted = false;
  // Every block that was compared matched (the comparison's verdict). False
  // also when the comparison was aborted and when the passes ran out.
  bool same = false;
  // Every block of the program area was read and matched: only this proves
  // that the device holds the image. A comparison before writing leaves
  // the block of a random tail uncompared, so it is never complete there.
  bool complete = false;
  // The bound of passes was reached without a pass that read every block.
  bool passesRanOut = false;
  // Passes started (each one a status line).
  int passes = 0;
};

struct ComparisonRequest {
  // The status line of each pass: "Comparing" or "Verifying".
  std::string title;
  // After a write: the device's program must equal the image everywhere.
  // Its passes are verification steps, the others comparison steps.
  bool verify = false;
  // A pass ends when a block got no valid reply in five tries and the next
  // pass starts from the first block; 0 allows any number of passes.
  int maxPasses = 0;
};

// Compares the program area of `image` (the loaded program, of the class and
// device type of the link's target) with the device. Every pass opens a status line
// with the title and shows the progress on it; the caller puts the verdict
// at its end. After the first difference three more blocks are compared and
// the rest skipped. A block whose reply is missing, short or malformed is
// asked again after the line has gone quiet and the cipher is re-synchronised.
ComparisonResult Compare_uP(Link& link, StatusLines& status, std::span<const std::uint8_t> image,
                            const ComparisonRequest& request);

}  // namespace isp
