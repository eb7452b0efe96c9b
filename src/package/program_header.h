#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/short_string.h"

namespace isp {

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::uint8_t kNoLanguage = 255;

// Description kinds of a program description.
enum class DescKind : std::uint8_t {
  kPrototype = 0,
  kUnknown = 1,
  kVersionOnly = 2,
  kHeaderText = 3
};

// A program description: the device type code, the kind and the text
// ("unknown", "prototype", version digits, or version, date and header text).
// AsShortStr() gives the byte form: [0] code, [1] kind, then the text.
struct ProgramDescription {
  std::uint8_t deviceType = 0;
  DescKind kind = DescKind::kUnknown;
  std::string text = "unknown";

  ShortStr AsShortStr() const;
  friend bool operator==(const ProgramDescription&, const ProgramDescription&) = default;
};

// Parses a 64-byte program header into a description and a language code
// (kNoLanguage when none). An invalid header gives "unknown" and kNoLanguage.
void ParseHeader(const ShortStr& header, ProgramDescription& description, std::uint8_t& language);

// Looks the language names up in the text (case-insensitive, table order
// decides) and writes the code of the first one found; unchanged when none.
void LangFromText(const std::string& text, std::uint8_t& language);
// Name of a language code ("POLISH" .. "SWEDISH"), empty when out of range.
std::string LanguageName(std::uint8_t code);
// Code of a language name, any case; kNoLanguage when not in the table.
std::uint8_t LanguageCode(const std::string& name);

// The version text of the version label: " v" and the version, or "???".
std::string VersionText(const ProgramDescription& description);

// What a header says, for building one (the packaging tool and test fixtures).
struct HeaderFields {
  int kind = 3;                         // 1..4
  std::uint8_t deviceType = 0;          // kinds 3 and 4
  std::string version = "1.00";         // "d.dd"
  std::string date = "2026-01-01";      // "yyyy-mm-dd", kinds 2..4
  std::string text;                     // kinds 3 and 4: padded with blanks to 32 bytes
  std::uint8_t language = kNoLanguage;  // kind 4
};
// Builds a valid 64-byte header (unused bytes 0xFF). Throws std::invalid_argument
// when a field does not fit its layout.
std::vector<std::uint8_t> BuildHeader(const HeaderFields& fields);

}  // namespace isp
