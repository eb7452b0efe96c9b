/*
 * Tells what program an image holds when its own header does not say. A valid second header
 * settles description and language; otherwise the value that TailCheck computed over the image's
 * last bytes is looked up in a table, which yields a prototype, a version or unknown.
 */
#include "package/identification.h"

#include "common/hex_text.h"
#include "common/two_byte_check.h"

namespace isp {

namespace {

constexpr std::size_t kTailLength = 128;

// "d.dd 24MHz" or "d.dd 12MHz"; a digit nibble above 9 shows as "?".
std::string VersionCodeText(std::uint16_t code) {
  // For example 0x8123 gives "1.23 24MHz": the low three nibbles are the digits, the top bit is
  // the clock rate.
  std::string text;
  text += DecDigit(static_cast<std::uint16_t>(code >> 8));
  text += '.';
  text += DecDigit(static_cast<std::uint16_t>(code >> 4));
  text += DecDigit(code);
  text += (code & 0x8000) ? " 24MHz" : " 12MHz";
  return text;
}

}  // namespace

void IdentifyByCheck(const ShortStr& header, std::uint16_t value, ProgramDescription& description,
                     std::uint8_t& language, bool& clock24) {
  // The clock stays 24 MHz unless a version entry with a clear top bit is found.
  clock24 = true;
  language = kNoLanguage;
  if (!header.empty()) {
    ParseHeader(header, description, language);
    if (description.kind == DescKind::kHeaderText) return;
  }
  const IdentEntry* entry = FindByTailCheck(value);
  if (entry == nullptr) {
    description = ProgramDescription{0, DescKind::kUnknown, "unknown"};
  } else if (entry->prototype) {
    description = ProgramDescription{0, DescKind::kPrototype, "prototype"};
  } else {
    description =
        ProgramDescription{0, DescKind::kVersionOnly, VersionCodeText(entry->versionCode)};
    clock24 = (entry->versionCode & 0x8000) != 0;
  }
}

std::uint16_t TailCheck(const std::uint8_t* image, std::size_t length, std::uint8_t seedA,
                        std::uint8_t seedB) {
  // A shorter image is checked whole, so the start never falls before it.
  const std::size_t start = length > kTailLength ? length - kTailLength : 0;
  TwoByteCheck check(seedA, seedB);
  check.Add(image + start, length - start);
  return check.Value();
}

}  // namespace isp
