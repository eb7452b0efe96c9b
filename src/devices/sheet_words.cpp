/*
 * Turns speeds, byte strings, words and waits into display text. Each function builds a new string
 * from its arguments alone, and the speed with parity extends the plain speed text.
 */
#include "devices/sheet_words.h"

#include <cstdio>

namespace isp::sheet {

std::string Speed(std::uint8_t divisor) {
  return divisor == 0 ? "none" : std::to_string(BitRate(divisor)) + " bit/s";
}

std::string Speed(const LineSpeed& speed) {
  std::string text = Speed(speed.divisor);
  if (speed.parity == 'E') text += ", even parity";
  if (speed.parity == 'O') text += ", odd parity";
  return text;
}

std::string Bytes(std::string_view bytes) {
  if (bytes.empty()) return "none";
  std::string text = "`";
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // Three printable characters are escaped as well: a backslash would look like the start of an
    // escape, a backtick would end the code span, and a bar would split a Markdown table cell.
    if (b >= 0x20 && b <= 0x7E && c != '\\' && c != '`' && c != '|') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(b));
      text += escaped;
    }
  }
  text += "` (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)");
  return text;
}

std::string Word(std::uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
  return text;
}

std::string Ms(std::uint32_t ms, std::string_view zero) {
  return ms == 0 ? std::string(zero) : std::to_string(ms) + " ms";
}

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) {
    // Tests the text so far, not the position, so empty items at the front add no comma.
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

}  // namespace isp::sheet
