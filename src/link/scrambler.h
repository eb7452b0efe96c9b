#pragma once

#include "common/short_string.h"

namespace isp {

// The position-dependent, chained scrambling of the permission exchange. The
// length is not changed; Descramble undoes Scramble for every text.
void Scramble(ShortStr& s);
void Descramble(ShortStr& s);

}  // namespace isp
