#include "tail_solver.h"

#include "common/two_byte_check.h"
#include "common/wrap_math.h"

namespace isp::pack {

namespace {

constexpr std::size_t kTailLength = 128;

}  // namespace

bool SolveTailCheck(std::vector<std::uint8_t>& image, std::uint16_t wanted, std::uint8_t seedA,
                    std::uint8_t seedB) {
  if (image.size() < kTailLength) return false;
  const std::size_t freeStart = image.size() - kTailFreeBytes;
  TwoByteCheck fixedPart(seedA, seedB);
  fixedPart.Add(image.data() + image.size() - kTailLength, kTailLength - kTailFreeBytes);

  const auto wantedA = static_cast<std::uint8_t>(wanted >> 8);
  // The first half of the check is a plain sum of the last byte, so for every
  // choice of the two bytes before it exactly one last byte gives check A;
  // only check B needs the search.
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      TwoByteCheck check = fixedPart;
      check.Add(static_cast<std::uint8_t>(first));
      check.Add(static_cast<std::uint8_t>(second));
      const auto last = static_cast<std::uint8_t>(wantedA - Rol8(check.a) - protocol::kCheckAddendA);
      check.Add(last);
      if (check.Value() != wanted) continue;
      image[freeStart] = static_cast<std::uint8_t>(first);
      image[freeStart + 1] = static_cast<std::uint8_t>(second);
      image[freeStart + 2] = last;
      return true;
    }
  }
  return false;
}

}  // namespace isp::pack
