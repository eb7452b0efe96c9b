#include "ports/worst_exit.h"

#include <algorithm>
#include <array>

namespace isp {

namespace {

constexpr std::array kGoodToBad = {6, 5, 0, 3, 2, 1, 4, 64};

std::size_t Badness(int code) {
  const auto* found = std::find(kGoodToBad.begin(), kGoodToBad.end(), code);
  return static_cast<std::size_t>(found - kGoodToBad.begin());
}

}  // namespace

int WorstExitCode(const std::vector<int>& codes) {
  if (codes.empty()) return 0;
  return *std::max_element(codes.begin(), codes.end(),
                           [](int a, int b) { return Badness(a) < Badness(b); });
}

}  // namespace isp
