/*
 * Reads a number from text against a caller's maximum and words failures without repeating the
 * text. ReadNumber does the parsing, NumberProblem turns its error into a message, and ByteNumber
 * and WordNumber fix the maximum so that they fit ValueCheck. An empty message means the value is
 * well formed.
 */
#include "common/settings_schema.h"

#include <cstdio>

namespace isp {

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

NumberReading ReadNumber(std::string_view text, std::uint64_t max) {
  // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and fails at the
  // "x".
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  NumberReading reading;
  if (digits.empty()) {
    reading.error = NumberError::kMalformed;
    return reading;
  }
  const std::uint64_t base = hex ? 16 : 10;
  bool tooLarge = false;
  for (const char c : digits) {
    const int digit = DigitValue(c, hex);
    if (digit < 0) {
      reading.error = NumberError::kMalformed;
      return reading;
    }
    // Once past `max` the value only grows, so the digits are still checked
    // but the arithmetic stops before it could wrap.
    const auto d = static_cast<std::uint64_t>(digit);
    // Testing d first keeps max - d from wrapping. With max 255, after "25" a 5 passes (25 <= 250
    // / 10), while a 6 does not (25 > 249 / 10 = 24).
    if (!tooLarge && (d > max || reading.value > (max - d) / base)) tooLarge = true;
    if (!tooLarge) reading.value = reading.value * base + d;
  }
  // Reached only when every character was a digit, so "999x" with max 255 is malformed, not out of
  // range.
  if (tooLarge) {
    reading.value = 0;
    reading.error = NumberError::kOutOfRange;
  }
  return reading;
}

std::string NumberProblem(std::string_view value, std::uint64_t max) {
  const NumberReading reading = ReadNumber(value, max);
  if (!reading.error) return {};
  if (*reading.error == NumberError::kMalformed) {
    return "not a number (decimal digits, or 0x and hexadecimal digits)";
  }
  char range[40];
  std::snprintf(range, sizeof range, "out of range (0 to 0x%llX)",
                static_cast<unsigned long long>(max));
  return range;
}

std::string AnyText(std::string_view) {
  return {};
}

std::string NonEmptyText(std::string_view value) {
  return value.empty() ? "needs a value" : "";
}

std::string ByteNumber(std::string_view value) {
  return NumberProblem(value, 0xFF);
}

std::string WordNumber(std::string_view value) {
  return NumberProblem(value, 0xFFFFFFFF);
}

}  // namespace isp
