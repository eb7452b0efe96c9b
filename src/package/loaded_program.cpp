/*
 * Cuts a header out of the image buffer; an offset at or past its end gives an empty string.
 */
#include "package/loaded_program.h"

#include <algorithm>

namespace isp {

ShortStr LoadedProgram::HeaderAt(std::size_t offset) const {
  if (offset >= imageBuf.size()) return ShortStr();
  const std::size_t count = std::min(kHeaderSize, imageBuf.size() - offset);
  return ShortStr::FromBytes(imageBuf.data() + offset, count);
}

}  // namespace isp
