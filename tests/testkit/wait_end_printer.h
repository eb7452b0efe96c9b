#pragma once

#include <array>
#include <ostream>

#include "link/run_control.h"

namespace isp {

// Failure messages name how a wait ended.
inline void PrintTo(WaitEnd end, std::ostream* os) {
  static constexpr std::array<const char*, 3> kNames = {"kDone", "kTimedOut", "kAborted"};
  *os << kNames.at(static_cast<std::size_t>(end));
}

}  // namespace isp
