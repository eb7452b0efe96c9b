#pragma once

#include <cstdint>
#include <string>

#include "common/short_string.h"

namespace isp {

// Character of "0123456789ABCDEF" at the low four bits of the nibble.
char HexDigit(std::uint8_t nibble);
// Two upper-case hexadecimal characters, high nibble first.
ShortStr ByteToHex(std::uint8_t b);
// Parses upper-case hexadecimal digits into a 16-bit value; false on a
// character outside the set or on a fifth significant digit. Empty text
// gives 0 and true. After a failure the value holds a partial result.
bool HexToWord(const ShortStr& text, std::uint16_t& value);
// "0".."9" for a low nibble of 0..9, "?" for 10..15.
char DecDigit(std::uint16_t nibble);
// A number in decimal, right-aligned with blanks in at least `width` characters.
std::string DecimalText(long long value, int width = 0);
// Upper-cases the ASCII letters; other bytes stay as they are.
ShortStr UpStr(const ShortStr& text);
std::string UpStr(const std::string& text);

}  // namespace isp
