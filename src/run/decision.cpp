#include "run/decision.h"

#include <algorithm>

#include "common/short_string.h"

namespace isp {

namespace {

constexpr std::uint8_t kCardM14 = 14;
constexpr std::uint8_t kCardM15 = 15;
// Panel boards whose versions 4.x and 5.x are different hardware: their
// programs must not meet a device identified by its version only.
constexpr std::uint8_t kPanelBoardV4 = 44;
constexpr std::uint8_t kPanelBoardV5 = 45;
constexpr std::uint8_t kNlxModule = 50;
constexpr const char* kNlxSettingsLossVersion = "1.00";

// The version ("d.dd") and, for header texts, the version and the date.
constexpr std::size_t kVersionFirst = 3;
constexpr std::size_t kVersionLast = 6;
constexpr std::size_t kVersionAndDateLast = 17;
constexpr std::size_t kMajorDigit = 3;

bool NamesVersion(DescKind kind) {
  return kind == DescKind::kVersionOnly || kind == DescKind::kHeaderText;
}

std::string Version(const ProgramDescription& d) {
  return DescriptionChars(d, kVersionFirst, kVersionLast);
}

}  // namespace

std::string DescriptionChars(const ProgramDescription& description, std::size_t first,
                             std::size_t last) {
  if (first == 0 || last < first) return {};
  return description.AsShortStr().Sub(first - 1, last - first + 1).str();
}

ConflictCheck CheckConflict(const ProgramDescription& device, bool deviceIs24MHz,
                            const ProgramDescription& file, bool fileIs24MHz) {
  ConflictCheck check;
  if (!NamesVersion(device.kind)) return check;
  const std::uint8_t dT = device.deviceType;
  const std::uint8_t fT = file.deviceType;
  const bool dVersionOnly = device.kind == DescKind::kVersionOnly;
  const bool fVersionOnly = file.kind == DescKind::kVersionOnly;
  const bool majorDiffers = DescriptionChars(device, kMajorDigit, kMajorDigit) !=
                            DescriptionChars(file, kMajorDigit, kMajorDigit);

  if (dT != 0 && fT != 0) {
    if (dT == kCardM15 && fT == kCardM14) {
      check.conflict = true;
    } else if (dT == kCardM14 && fT == kCardM15) {
      check.cardOverride = true;
    } else if (dT != fT) {
      check.conflict = true;
    }
  }
  if (dVersionOnly && fVersionOnly && fileIs24MHz != deviceIs24MHz) check.conflict = true;
  if (dVersionOnly && fT == kPanelBoardV4 && majorDiffers) check.conflict = true;
  if (dT == kPanelBoardV4 && fVersionOnly && majorDiffers) check.conflict = true;
  if (dVersionOnly && fT == kPanelBoardV5) check.conflict = true;
  if (dT == kPanelBoardV5 && fVersionOnly) check.conflict = true;
  return check;
}

bool FileIsOlder(const ProgramDescription& device, const ProgramDescription& file,
                 const std::string& loaderVersion) {
  const DescKind dK = device.kind;
  const DescKind fK = file.kind;
  using enum DescKind;
  if (dK == kVersionOnly && fK == kVersionOnly) return Version(device) > Version(file);
  if (dK == kHeaderText && fK == kHeaderText) {
    return DescriptionChars(device, kVersionFirst, kVersionAndDateLast) >
           DescriptionChars(file, kVersionFirst, kVersionAndDateLast);
  }
  if (dK == kHeaderText && fK == kVersionOnly) return true;
  if (dK == kVersionOnly && fK == kHeaderText && !LoaderAtLeast(loaderVersion, "106")) {
    return Version(device) > Version(file);
  }
  return false;
}

bool DiffersByDescription(const ProgramDescription& device, const ProgramDescription& file,
                          const std::string& loaderVersion) {
  const DescKind dK = device.kind;
  const DescKind fK = file.kind;
  using enum DescKind;
  if (dK == kVersionOnly && fK == kVersionOnly) return Version(device) != Version(file);
  if (dK == kHeaderText && fK == kHeaderText) return device.text != file.text;
  if (dK == kHeaderText && fK == kVersionOnly) return true;
  return dK == kVersionOnly && fK == kHeaderText && LoaderAtLeast(loaderVersion, "106");
}

std::optional<std::string> QuestionBeforeWrite(bool moduleUpdate, std::uint8_t deviceType,
                                               const ProgramDescription& device,
                                               const ProgramDescription& file, bool fileOlder) {
  if (moduleUpdate) return "ISP module should be updated.  Continue ?";
  if (deviceType == kNlxModule && Version(device) != Version(file) &&
      Version(device) == kNlxSettingsLossVersion) {
    return "Updating firmware will result in settings loss.  Continue ?";
  }
  if (!fileOlder) return "Continue ?";
  return std::nullopt;
}

VersionLines ShownVersions(const ProgramDescription& device, const ProgramDescription& file) {
  VersionLines lines{device.AsShortStr().Sub(2).str(), file.AsShortStr().Sub(2).str()};
  const std::size_t width = std::max(lines.device.size(), lines.file.size());
  lines.device.resize(width, ' ');
  lines.file.resize(width, ' ');
  return lines;
}

}  // namespace isp
