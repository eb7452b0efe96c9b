/*
 * Turns the parsed options of the "image" command into the ImageRequest that MakeImage builds
 * from. ImageRequestFromOptions first settles the class, then takes either a tail identity or
 * header fields, and last the contents. Contradictory or malformed options end in UsageError.
 * Whether the class can carry the request, such as a header-less image or option bytes, is left to
 * MakeImage.
 */
#include "image_options.h"

#include <array>
#include <chrono>
#include <limits>
#include <string_view>

#include "file_io.h"
#include "pack_error.h"

namespace isp::pack {

namespace {

constexpr int kMaxLanguageCode = 20;
constexpr int kDefaultKind = 3;
constexpr int kLanguageKind = 4;

// Header options and the lowest header kind whose layout holds them.
struct HeaderOptionKind {
  std::string_view option;
  int lowestKind;
};
// Serves two checks: HeaderlessIdentity refuses every option listed here, and HeaderFromOptions
// refuses those whose lowest kind is above the chosen one. "--kind" and "--version" have 1, the
// smallest kind accepted, so they can fail only the first check.
constexpr std::array kHeaderOptions = {
    HeaderOptionKind{"--version", 1}, HeaderOptionKind{"--date", 2}, HeaderOptionKind{"--type", 3},
    HeaderOptionKind{"--text", 3},    HeaderOptionKind{"--lang", 4}, HeaderOptionKind{"--kind", 1},
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns nullopt when a header is wanted. The identity options without --headerless are an error,
// so that they are not silently ignored.
std::optional<TailIdentity> HeaderlessIdentity(const CommandLine& line) {
  const bool headerless = line.Has("--headerless");
  const bool prototype = line.Has("--prototype");
  const bool byVersion = line.Has("--id-version") || line.Has("--clock");
  if (!headerless) {
    if (prototype || byVersion) {
      throw UsageError("--prototype, --id-version and --clock need --headerless");
    }
    return std::nullopt;
  }
  for (const auto& header : kHeaderOptions) {
    if (line.Has(std::string(header.option))) {
      throw UsageError("--headerless takes no header option " + std::string(header.option));
    }
  }
  // Equal means both or neither: "--prototype --clock 12" is refused just like --headerless alone.
  // Past this test exactly one way is chosen, and one of --id-version and --clock may still be
  // missing.
  if (prototype == byVersion) {
    throw UsageError("--headerless needs either --prototype or --id-version with --clock");
  }
  TailIdentity identity;
  identity.prototype = prototype;
  if (prototype) return identity;
  const auto version = line.Value("--id-version");
  const auto clock = line.Value("--clock");
  if (!version || !clock) throw UsageError("--id-version and --clock go together");
  if (*clock != "12" && *clock != "24") throw UsageError("--clock must be 12 or 24");
  // VersionCode reports a malformed version as PackError, which would exit with 1; rethrown as
  // UsageError it exits with 2 like other command line mistakes. For example, "2.58" with clock 24
  // gives 0x0258 | 0x8000 = 0x8258.
  try {
    identity.versionCode = VersionCode(*version, *clock == "24");
  } catch (const PackError& e) {
    throw UsageError(e.what());
  }
  return identity;
}

// A date of the yyyy-mm-dd form must be one of the calendar; a date of any
// other form is left to the header's own check, which names the form.
void CheckCalendarDate(const std::string& date) {
  constexpr std::string_view kForm = "dddd-dd-dd";
  if (date.size() != kForm.size()) return;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = date[i] >= '0' && date[i] <= '9';
    if (digit != (kForm[i] == 'd')) return;
  }
  // The form test above guarantees digits at these positions, so stoi cannot throw. 2026-02-30 has
  // the right form but fails ok().
  const std::chrono::year_month_day day{
      std::chrono::year{std::stoi(date.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(8, 2)))}};
  if (!day.ok()) throw UsageError("--date " + date + " is no day of the calendar");
}

HeaderFields HeaderFromOptions(const CommandLine& line) {
  HeaderFields fields;
  const bool hasLanguage = line.Has("--lang");
  // An explicit kind wins over the one implied by --lang, so "--kind 3 --lang ENGLISH" is refused
  // by the loop below, as --lang needs kind 4. Without --kind, --lang alone gives kind 4.
  fields.kind = line.Has("--kind") ? static_cast<int>(NumberOption(line, "--kind", 1, 4))
                                   : (hasLanguage ? kLanguageKind : kDefaultKind);
  for (const auto& header : kHeaderOptions) {
    if (line.Has(std::string(header.option)) && fields.kind < header.lowestKind) {
      throw UsageError(std::string(header.option) + " does not fit a header of kind " +
                       std::to_string(fields.kind));
    }
  }
  if (line.Has("--type")) {
    fields.deviceType = static_cast<std::uint8_t>(NumberOption(line, "--type", 0, 255));
  }
  if (const auto v = line.Value("--version")) fields.version = *v;
  if (const auto v = line.Value("--date")) {
    CheckCalendarDate(*v);
    fields.date = *v;
  }
  if (const auto v = line.Value("--text")) fields.text = *v;
  if (hasLanguage) fields.language = ParseLanguage(*line.Value("--lang"));
  return fields;
}

}  // namespace

OptionBytes ParseOptionBytes(const std::string& hex) {
  OptionBytes bytes{};
  // The exact length keeps both indexes of the loop within the string. Each pair gives one byte,
  // high digit first: "1F" becomes 1 << 4 | 15 = 0x1F.
  if (hex.size() != 2 * bytes.size()) {
    throw UsageError("--options needs 14 hexadecimal digits, not \"" + hex + "\"");
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      throw UsageError("--options needs 14 hexadecimal digits, not \"" + hex + "\"");
    }
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

std::uint8_t ParseLanguage(const std::string& text) {
  // Names are tried first. kNoLanguage here means that the text is no known name, yet it is also a
  // valid code when given as a number, so the numeric branch accepts it separately.
  if (const std::uint8_t code = LanguageCode(text); code != kNoLanguage) return code;
  // At most three digits keep stoi in range. "007" gives 7, "21" falls through to the error, and
  // "0020" is refused for its length.
  if (!text.empty() && text.size() <= 3 &&
      text.find_first_not_of("0123456789") == std::string::npos) {
    const int code = std::stoi(text);
    if (code <= kMaxLanguageCode || code == kNoLanguage) return static_cast<std::uint8_t>(code);
  }
  throw UsageError("--lang needs a language name or a code 0..20 or 255, not \"" + text + "\"");
}

ImageRequest ImageRequestFromOptions(const CommandLine& line) {
  ImageRequest request;
  const auto className = line.Value("--class");
  if (!className) throw UsageError("image needs --class");
  const auto imageClass = ClassByName(*className);
  if (!imageClass) throw UsageError("unknown image class \"" + *className + "\"");
  request.imageClass = *imageClass;

  request.headerless = HeaderlessIdentity(line);
  // For a header-less image the header fields keep their defaults, and MakeImage does not use
  // them.
  if (!request.headerless) request.header = HeaderFromOptions(line);

  if (line.Has("--data") && line.Has("--seed")) {
    throw UsageError("--data and --seed exclude each other");
  }
  // Without --seed the request keeps its default of 1. The upper limit makes the cast to 32 bits
  // lossless.
  if (line.Has("--seed")) {
    request.seed = static_cast<std::uint32_t>(
        NumberOption(line, "--seed", 0, std::numeric_limits<std::uint32_t>::max()));
  }
  if (const auto options = line.Value("--options")) {
    request.optionBytes = ParseOptionBytes(*options);
  }
  // Read last, so that mistakes in the options above are reported before the file is touched. An
  // unreadable file raises PackError, not UsageError.
  if (const auto data = line.Value("--data")) request.programData = ReadWholeFile(*data);
  return request;
}

}  // namespace isp::pack
