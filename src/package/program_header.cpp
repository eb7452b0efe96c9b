/*
 * Reads, checks and builds program headers in four layouts, each a row of byte offsets that
 * parsing and building share. ParseHeader picks the row by the first byte, lets IsValid judge the
 * fields and the check byte, and only then takes out the text and language. BuildHeader goes the
 * other way: it refuses fields that the row has no place for, fills in the bytes and computes the
 * check byte last. Language codes are positions in the name table, so its order fixes both the
 * codes and which name wins a search.
 */
#include "package/program_header.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "common/hex_text.h"

namespace isp {

namespace {

// Searched in this order: the first name found in a text decides.
constexpr std::array<std::string_view, 21> kLanguageNames = {
    "POLISH", "ENGLISH",   "UKRAINIAN", "RUSSIAN",    "GERMAN",    "SLOVAK",    "ITALIAN",
    "CZECH",  "HUNGARIAN", "DUTCH",     "IRELAND",    "NORWEGIAN", "DANISH",    "ICELANDIC",
    "GREEK",  "FRENCH",    "SPANISH",   "PORTUGUESE", "FINNISH",   "SLOVENIAN", "SWEDISH"};

// Where the fields of each header kind lie.
struct Layout {
  std::size_t version;   // "d.dd"
  std::size_t date;      // " yyyy-mm-dd", or 0 when the kind has no date
  std::size_t text;      // 32-byte text, or 0 when the kind has none
  std::size_t check;     // check byte
  std::size_t language;  // language byte, or 0 when the kind has none
  std::size_t descEnd;   // description text is [version, descEnd)
  bool hasDevice;        // byte 1 is the device type code
};

constexpr std::size_t kTextLength = 32;

const Layout* LayoutOf(std::uint8_t kind) {
  static constexpr Layout kLayouts[] = {
      {1, 0, 0, 5, 0, 5, false},     // kind 1
      {1, 5, 0, 16, 0, 16, false},   // kind 2
      {2, 6, 18, 50, 0, 50, true},   // kind 3
      {2, 6, 18, 51, 50, 50, true},  // kind 4
  };
  // Kinds count from 1, the table from 0; a null result means an unknown kind, which ParseHeader
  // treats as an invalid header.
  return kind >= 1 && kind <= 4 ? &kLayouts[kind - 1] : nullptr;
}

bool IsDigit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}

// Fixed characters and digits of a pattern: 'd' stands for a digit.
bool Matches(const ShortStr& h, std::size_t at, std::string_view pattern) {
  // Reads h without a bounds test of its own, so IsValid has to check the size first.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::uint8_t b = h[at + i];
    if (pattern[i] == 'd' ? !IsDigit(b) : b != static_cast<std::uint8_t>(pattern[i])) return false;
  }
  return true;
}

constexpr std::string_view kVersionPattern = "d.dd";
constexpr std::string_view kDatePattern = " dddd-dd-dd";

// The check byte covers the fields from byte 1 to the end of the date, and
// the language byte of kind 4; neither the kind byte nor the text.
std::uint8_t CheckByte(const ShortStr& h, const Layout& layout) {
  // A layout with text stops at its start, so the blank before the text counts too; one without
  // text stops at the check byte. The sum wraps at 256. For kind 1 with version "1.00" it is 0x31
  // + 0x2E + 0x30 + 0x30 = 0xBF.
  const std::size_t coveredEnd = layout.text != 0 ? layout.text : layout.check;
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i < coveredEnd; ++i) sum = static_cast<std::uint8_t>(sum + h[i]);
  if (layout.language != 0) sum = static_cast<std::uint8_t>(sum + h[layout.language]);
  return sum;
}

bool IsValid(const ShortStr& h, const Layout& layout) {
  // The check byte has the highest offset used in every layout, so this one test covers all the
  // reads below.
  if (h.size() <= layout.check) return false;
  if (!Matches(h, layout.version, kVersionPattern)) return false;
  if (layout.date != 0 && !Matches(h, layout.date, kDatePattern)) return false;
  if (layout.text != 0) {
    if (h[layout.text - 1] != ' ') return false;
    for (std::size_t i = 0; i < kTextLength; ++i) {
      if (h[layout.text + i] < 0x20) return false;
    }
  }
  return CheckByte(h, layout) == h[layout.check];
}

void RequireDigits(const std::string& value, std::string_view pattern, const char* what) {
  // The size is settled first, so the loop never indexes past the end of the value.
  bool ok = value.size() == pattern.size();
  for (std::size_t i = 0; ok && i < pattern.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(value[i]);
    ok = pattern[i] == 'd' ? IsDigit(b) : value[i] == pattern[i];
  }
  if (!ok)
    throw std::invalid_argument(std::string(what) + " must look like " + std::string(pattern));
}

}  // namespace

ShortStr ProgramDescription::AsShortStr() const {
  ShortStr s;
  s.Append(deviceType);
  s.Append(static_cast<std::uint8_t>(kind));
  s.Append(text);
  return s;
}

void ParseHeader(const ShortStr& header, ProgramDescription& description, std::uint8_t& language) {
  // Both outputs are reset first, so every early return leaves the unknown description and no
  // language, whatever the caller passed in.
  description = ProgramDescription{};
  language = kNoLanguage;
  if (header.empty()) return;
  const Layout* layout = LayoutOf(header[0]);
  if (layout == nullptr || !IsValid(header, *layout)) return;

  description.kind = DescKind::kHeaderText;
  description.deviceType = layout->hasDevice ? header[1] : 0;
  // The offsets give 4 characters for kind 1, 15 for kind 2 (version, blank, date) and 48 for
  // kinds 3 and 4, whose padding blanks stay in the text.
  description.text = header.Sub(layout->version, layout->descEnd - layout->version).str();
  if (!layout->hasDevice) return;
  // A language byte that names no language of the table counts as unknown,
  // like 255: the header text decides.
  if (layout->language != 0 && header[layout->language] < kLanguageNames.size()) {
    language = header[layout->language];
  }
  // True for every kind 3 header, and for kind 4 when its byte is 21 or higher. If the text names
  // no language either, the result stays kNoLanguage.
  if (language == kNoLanguage) LangFromText(description.text, language);
}

void LangFromText(const std::string& text, std::uint8_t& language) {
  const std::string upper = UpStr(text);
  // Table order beats position in the text: "Russian/English" gives 1, since ENGLISH stands before
  // RUSSIAN in the table.
  for (std::size_t code = 0; code < kLanguageNames.size(); ++code) {
    if (upper.find(kLanguageNames[code]) != std::string::npos) {
      language = static_cast<std::uint8_t>(code);
      return;
    }
  }
}

std::string LanguageName(std::uint8_t code) {
  return code < kLanguageNames.size() ? std::string(kLanguageNames[code]) : std::string();
}

std::uint8_t LanguageCode(const std::string& name) {
  const std::string upper = UpStr(name);
  for (std::size_t code = 0; code < kLanguageNames.size(); ++code) {
    // Whole names only, unlike the substring search in LangFromText.
    if (upper == kLanguageNames[code]) return static_cast<std::uint8_t>(code);
  }
  return kNoLanguage;
}

std::string VersionText(const ProgramDescription& description) {
  switch (description.kind) {
    case DescKind::kVersionOnly:
      return " v" + description.text.substr(0, 4);
    case DescKind::kHeaderText:
      return " v" + description.text;
    default:
      return "???";
  }
}

std::vector<std::uint8_t> BuildHeader(const HeaderFields& fields) {
  if (fields.kind < 1 || fields.kind > 4) throw std::invalid_argument("header kind must be 1..4");
  const auto kind = static_cast<std::uint8_t>(fields.kind);
  const Layout& layout = *LayoutOf(kind);

  RequireDigits(fields.version, kVersionPattern, "version");
  // The caller's date has no leading blank, so the pattern here leaves it out; the blank is added
  // when the bytes are written.
  if (layout.date != 0) RequireDigits(fields.date, "dddd-dd-dd", "date");
  if (!layout.hasDevice && fields.deviceType != 0) {
    throw std::invalid_argument("header kinds 1 and 2 carry no device type");
  }
  if (layout.text == 0 && !fields.text.empty()) {
    throw std::invalid_argument("header kinds 1 and 2 carry no text");
  }
  if (fields.text.size() > kTextLength) throw std::invalid_argument("header text exceeds 32 bytes");
  for (char c : fields.text) {
    if (static_cast<std::uint8_t>(c) < 0x20) {
      throw std::invalid_argument("header text holds a control character");
    }
  }
  if (layout.language == 0 && fields.language != kNoLanguage) {
    throw std::invalid_argument("only header kind 4 carries a language byte");
  }
  if (fields.language != kNoLanguage && fields.language >= kLanguageNames.size()) {
    throw std::invalid_argument("language code must be 0..20 or 255");
  }

  std::string bytes(kHeaderSize, '\xFF');
  bytes[0] = static_cast<char>(kind);
  if (layout.hasDevice) bytes[1] = static_cast<char>(fields.deviceType);
  bytes.replace(layout.version, 4, fields.version);
  if (layout.date != 0) bytes.replace(layout.date, kDatePattern.size(), " " + fields.date);
  if (layout.text != 0) {
    bytes[layout.text - 1] = ' ';
    std::string text = fields.text;
    text.resize(kTextLength, ' ');
    bytes.replace(layout.text, kTextLength, text);
  }
  // kNoLanguage goes in as 0xFF, which ParseHeader takes as no language before it searches the
  // text.
  if (layout.language != 0) bytes[layout.language] = static_cast<char>(fields.language);

  const ShortStr header(bytes);
  std::vector<std::uint8_t> out(header.data(), header.data() + header.size());
  // The check byte still holds 0xFF in `header`, which does not alter the sum because CheckByte
  // leaves its offset out.
  out[layout.check] = CheckByte(header, layout);
  return out;
}

}  // namespace isp
