#pragma once

#include <cstdint>

#include "link/verdict.h"

namespace isp {

// How a status line shows an outcome word of a verdict: right-aligned in a
// field of at least `minWidth` columns, with the attribute bits (attr::) on
// every column of the field. The window's panel, the console and the log
// all take their look from here.
struct OutcomeLook {
  int minWidth = 0;
  std::uint8_t attributes = 0;
};

OutcomeLook LookOf(Verdict verdict);

}  // namespace isp
