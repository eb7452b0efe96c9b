/*
 * Widens a byte string to UTF-16, one unit for each byte.
 */
#include "shell/program_text.h"

namespace isp {

std::u16string ProgramText(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  // Without the cast, a signed char of 0xE9 would become 0xFFE9.
  for (const char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
  return text;
}

}  // namespace isp
