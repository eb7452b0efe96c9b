#include "tail_solver.h"

#include <array>

#include "common/two_byte_check.h"
#include "common/wrap_math.h"

namespace isp::pack {

namespace {

constexpr std::size_t kTailLength = 128;

}  // namespace

bool SolveTailCheck(std::vector<std::uint8_t>& image, std::uint16_t wanted, std::uint8_t seedA,
                    std::uint8_t seedB) {
  if (image.size() < kTailLength) return false;
  TwoByteCheck fixedPart(seedA, seedB);
  fixedPart.Add(image.data() + image.size() - kTailLength, kTailLength - kTailFreeBytes);

  const auto wantedA = static_cast<std::uint8_t>(wanted >> 8);
  // Check A is a plain sum of the last byte, so for every choice of the bytes
  // before it exactly one last byte gives check A; only check B needs the
  // search, which usually ends within a few hundred tries.
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      for (unsigned third = 0; third < 256; ++third) {
        std::array<std::uint8_t, kTailFreeBytes> bytes = {static_cast<std::uint8_t>(first),
                                                          static_cast<std::uint8_t>(second),
                                                          static_cast<std::uint8_t>(third), 0};
        TwoByteCheck check = fixedPart;
        check.Add(bytes.data(), kTailFreeBytes - 1);
        bytes.back() = static_cast<std::uint8_t>(wantedA - Rol8(check.a) - protocol::kCheckAddendA);
        check.Add(bytes.back());
        if (check.Value() != wanted) continue;
        std::copy(bytes.begin(), bytes.end(), image.end() - kTailFreeBytes);
        return true;
      }
    }
  }
  return false;
}

}  // namespace isp::pack
