#include "record_listing.h"

#include <iomanip>
#include <sstream>

namespace isp::pack {

namespace {

std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    shown += (b >= 0x20 && b < 0x7F) ? c : '?';
  }
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

// Descriptions with version digits read "v1.06 ..."; "prototype" and
// "unknown" stand as they are.
std::string DescriptionText(const ProgramDescription& description) {
  const bool hasVersion =
      description.kind == DescKind::kHeaderText || description.kind == DescKind::kVersionOnly;
  return (hasVersion ? "v" : "") + Printable(description.text);
}

}  // namespace

std::string RecordLine(const RecordSummary& record) {
  const ImageDescription& about = record.description;
  std::ostringstream line;
  line << "#" << std::left << std::setw(3) << record.number << " " << std::setw(5)
       << ClassInfo(record.imageClass).name << std::right << std::setw(7) << record.length
       << "  check " << (record.intact ? "OK " : "BAD") << "  type " << std::setw(3)
       << static_cast<int>(about.description.deviceType) << "  "
       << DescriptionText(about.description);
  if (about.language != kNoLanguage) line << "  [" << LanguageName(about.language) << "]";
  return line.str();
}

}  // namespace isp::pack
