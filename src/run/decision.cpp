/*
 * Compares the device's program description with the file's to find conflicts, downgrades and
 * differences, and to choose the question and the version lines shown. The kinds of the two
 * descriptions select which characters are compared, and the device entry table supplies the rules
 * of each type. The functions keep no state; the age of the file is passed to the question as a
 * flag.
 */
#include "run/decision.h"

#include <algorithm>

#include "common/short_string.h"
#include "devices/device_entry_table.h"

namespace isp {

namespace {

// The version ("d.dd") and, for header texts, the version and the date.
constexpr std::size_t kVersionFirst = 3;
constexpr std::size_t kVersionLast = 6;
constexpr std::size_t kVersionAndDateLast = 17;
// The first character of the version: the 2 in "2.15".
constexpr std::size_t kMajorDigit = 3;

bool NamesVersion(DescKind kind) {
  return kind == DescKind::kVersionOnly || kind == DescKind::kHeaderText;
}

std::string Version(const ProgramDescription& d) {
  return DescriptionChars(d, kVersionFirst, kVersionLast);
}

// Whether the rule of one side's type finds a conflict with the other side's
// description, which names only a version.
bool BreaksVersionOnlyRule(std::uint8_t type, bool majorDiffers) {
  switch (DeviceEntryOrEmpty(type).versionOnlyRule) {
    case VersionOnlyRule::kAny:
      return false;
    case VersionOnlyRule::kSameMajor:
      return majorDiffers;
    case VersionOnlyRule::kNever:
      return true;
  }
  return false;
}

}  // namespace

std::string DescriptionChars(const ProgramDescription& description, std::size_t first,
                             std::size_t last) {
  // Position 0 or a reversed range would wrap around in the unsigned arithmetic below. Positions 3
  // to 6 become offset 2, length 4.
  if (first == 0 || last < first) return {};
  return description.AsShortStr().Sub(first - 1, last - first + 1).str();
}

// The checks are independent and can only add a conflict, so an allowed card override may still
// come back together with one.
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

  // A type code of 0 on either side skips the comparison of types.
  if (dT != 0 && fT != 0 && dT != fT) {
    // A program that replaces another type's is no conflict; the reverse is.
    if (DeviceEntryOrEmpty(fT).replacesType == dT) {
      check.cardOverride = true;
    } else {
      check.conflict = true;
    }
  }
  if (dVersionOnly && fVersionOnly && fileIs24MHz != deviceIs24MHz) check.conflict = true;
  // Each version-only side is judged by the rule of the other side's type, and by both rules when
  // both are version-only. Under kSameMajor, "1.06" against "2.00" conflicts and "1.06" against
  // "1.10" does not.
  if (dVersionOnly && BreaksVersionOnlyRule(fT, majorDiffers)) check.conflict = true;
  if (fVersionOnly && BreaksVersionOnlyRule(dT, majorDiffers)) check.conflict = true;
  return check;
}

bool FileIsOlder(const ProgramDescription& device, const ProgramDescription& file,
                 const std::string& loaderVersion) {
  const DescKind dK = device.kind;
  const DescKind fK = file.kind;
  using enum DescKind;
  // Byte order matches number order because the width is fixed: "1.10" is above "1.09". Equal
  // versions are not older.
  if (dK == kVersionOnly && fK == kVersionOnly) return Version(device) > Version(file);
  if (dK == kHeaderText && fK == kHeaderText) {
    return DescriptionChars(device, kVersionFirst, kVersionAndDateLast) >
           DescriptionChars(file, kVersionFirst, kVersionAndDateLast);
  }
  if (dK == kHeaderText && fK == kVersionOnly) return true;
  // From loader "106" on, this mixed pair is never older but always differs; below it, the
  // versions decide the age and the difference is left to the comparison.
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
  // The whole texts count here, not only the version and date that decide the age.
  if (dK == kHeaderText && fK == kHeaderText) return device.text != file.text;
  if (dK == kHeaderText && fK == kVersionOnly) return true;
  return dK == kVersionOnly && fK == kHeaderText && LoaderAtLeast(loaderVersion, "106");
}

std::optional<std::string> QuestionBeforeWrite(bool moduleUpdate, std::uint8_t deviceType,
                                               const ProgramDescription& device,
                                               const ProgramDescription& file, bool fileOlder) {
  if (moduleUpdate) return "ISP module should be updated.  Continue ?";
  const std::string_view lossVersion = DeviceEntryOrEmpty(deviceType).settingsLossVersion;
  // Asked only when leaving exactly that version: with "1.05" in the row, going from 1.05 to 1.06
  // asks, while 1.04 to 1.06 does not. It comes before the downgrade test, so it is asked for an
  // older file too.
  if (!lossVersion.empty() && Version(device) != Version(file) && Version(device) == lossVersion) {
    return "Updating firmware will result in settings loss.  Continue ?";
  }
  if (!fileOlder) return "Continue ?";
  return std::nullopt;
}

VersionLines ShownVersions(const ProgramDescription& device, const ProgramDescription& file) {
  // Offset 2 skips the type code and the kind.
  VersionLines lines{device.AsShortStr().Sub(2).str(), file.AsShortStr().Sub(2).str()};
  const std::size_t width = std::max(lines.device.size(), lines.file.size());
  lines.device.resize(width, ' ');
  lines.file.resize(width, ' ');
  return lines;
}

}  // namespace isp
