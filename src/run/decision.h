#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "package/program_header.h"

// The rules by which a run decides, from the two program descriptions (the
// device's and the file's) and the version of the device's ISP loader,
// whether it may write, whether it must ask, and whether it needs to compare
// the programs at all. Descriptions are read in their byte form: position 1
// the device type code, 2 the kind, 3 on the text.
namespace isp {

// The loader's version as three digits ("106"), "000" when it does not say.
// Versions compare as byte strings.
inline bool LoaderAtLeast(const std::string& loaderVersion, std::string_view version) {
  return loaderVersion >= version;
}

// Positions `first` to `last` (from 1) of the description's byte form.
std::string DescriptionChars(const ProgramDescription& description, std::size_t first,
                             std::size_t last);

struct ConflictCheck {
  // The file's program is for another kind of device.
  bool conflict = false;
  // A card M14 takes the program of card M15: allowed, and said so.
  bool cardOverride = false;
};

// Whether the file's program may replace the device's. Only a device whose
// description names its version (kinds 2 and 3) can be in conflict.
ConflictCheck CheckConflict(const ProgramDescription& device, bool deviceIs24MHz,
                            const ProgramDescription& file, bool fileIs24MHz);

// The file's program is older than the device's: the operator is warned.
bool FileIsOlder(const ProgramDescription& device, const ProgramDescription& file,
                 const std::string& loaderVersion);

// The descriptions alone show the programs differ; otherwise the run
// compares the device's program with the image.
bool DiffersByDescription(const ProgramDescription& device, const ProgramDescription& file,
                          const std::string& loaderVersion);

// The question asked before writing, when one is asked: the ISP-module
// update, the settings loss of a type on the version its row names, or the plain
// "Continue ?" unless the operator has already agreed to a downgrade.
std::optional<std::string> QuestionBeforeWrite(bool moduleUpdate, std::uint8_t deviceType,
                                               const ProgramDescription& device,
                                               const ProgramDescription& file, bool fileOlder);

// The two descriptions' texts as the two version lines show them, the
// shorter padded with blanks to the length of the longer.
struct VersionLines {
  std::string device;
  std::string file;
};
VersionLines ShownVersions(const ProgramDescription& device, const ProgramDescription& file);

}  // namespace isp
