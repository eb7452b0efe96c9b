/*
 * Converts small values to hexadecimal or decimal text, parses hexadecimal words back and
 * upper-cases ASCII letters, none of it depending on the locale.
 */
#include "common/hex_text.h"

#include <cctype>

namespace isp {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

char HexDigit(std::uint8_t nibble) {
  return kHexDigits[nibble & 0x0F];
}

ShortStr ByteToHex(std::uint8_t b) {
  ShortStr s;
  s.Append(static_cast<std::uint8_t>(HexDigit(b >> 4)));
  s.Append(static_cast<std::uint8_t>(HexDigit(b)));
  return s;
}

bool HexToWord(const ShortStr& text, std::uint16_t& value) {
  value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the shift, which would push a set top nibble out of the word: "12345" fails at
    // the 5 with value 0x1234, while "0001234" passes, since leading zeros leave the value at 0.
    if (value & 0xF000) return false;
    value = static_cast<std::uint16_t>(value * 16);
    int digit = -1;
    for (int d = 0; d < 16; ++d) {
      // Lower-case digits match nothing here and so are refused.
      if (kHexDigits[d] == static_cast<char>(text[i])) digit = d;
    }
    if (digit < 0) return false;
    value = static_cast<std::uint16_t>(value + digit);
  }
  return true;
}

char DecDigit(std::uint16_t nibble) {
  const int n = nibble & 0x0F;
  return n < 10 ? static_cast<char>('0' + n) : '?';
}

std::string DecimalText(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string UpStr(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = UpperAscii(c);
  return s;
}

ShortStr UpStr(const ShortStr& text) {
  return ShortStr(UpStr(text.str()));
}

}  // namespace isp
