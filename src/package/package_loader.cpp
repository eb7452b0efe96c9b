/*
 * Brings one record into a LoadedProgram in two stages. The first finds the record, in the package
 * through an index built on first use or among the resources, and deciphers it into the image
 * buffer. The second, FinishLoad, runs for an intact record alone: it describes the image, settles
 * the device type and composes the label. The device type comes from the header, the test-mode
 * override, the caller's fallback or the operator, and 0 means that none is settled.
 */
#include "package/package_loader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "common/file_name.h"
#include "common/hex_text.h"
#include "devices/device_catalogue.h"
#include "package/device_choice.h"
#include "package/image_description.h"
#include "package/package_index.h"
#include "package/record_decipher.h"
#include "package/test_mode.h"

namespace isp {

namespace {

constexpr std::uint8_t kNoCardAddress = 255;

// Classifies a record length; nothing when no class has it.
std::optional<ImageClass> Classify(std::int64_t length) {
  if (length <= 0 || length > UINT32_MAX) return std::nullopt;
  return ClassForRecordLength(static_cast<std::uint32_t>(length));
}

std::string ComposeLabel(const ShortStr& name, const std::string& versionText) {
  std::string label = name.str() + "\r\n" + versionText;
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

}  // namespace

PackageLoader::PackageLoader(const PackageSettings& settings, std::string executablePath,
                             const ResourceStore& resources, Operator& op,
                             std::vector<std::string> arguments)
    : settings_(settings),
      executablePath_(std::move(executablePath)),
      resources_(resources),
      operator_(op),
      arguments_(std::move(arguments)) {}

LoadOutcome PackageLoader::OpenFile(LoadedProgram& program, const std::string& name,
                                    std::int32_t length, std::uint8_t deviceIfUnnamed) const {
  program.imageClass = ImageClass::kA32;
  program.cardAddr = kNoCardAddress;
  const bool fromPackage = name.empty();
  Read read = Read::kFailed;
  try {
    read = fromPackage ? ReadPackageRecord(program) : ReadResourceRecord(program, name, length);
  } catch (const std::system_error&) {
    // What reading can throw: a stream's failure (std::ios_base::failure)
    // and a file system's error are both system errors. Anything else, such
    // as a lack of memory or a broken invariant, is no damaged record.
    read = Read::kFailed;
  }
  // Runs outside the try block, so that an error from the operator's side is not taken for a
  // damaged record.
  if (read == Read::kIntact) FinishLoad(program, fromPackage, deviceIfUnnamed);
  // Here devType, lverText and progFile keep what the previous load left; only a failed read
  // overwrites the type and the label.
  if (read == Read::kNoRecord) program.progIndex = 0;
  if (read == Read::kFailed) {
    program.progIndex = 0;
    program.devType = 0;
    program.lverText = kFileReadError;
  }
  // Indexed by the value of Read, so the two enumerations must change together.
  static constexpr LoadOutcome kOutcomes[] = {LoadOutcome::kLoaded, LoadOutcome::kNoRecord,
                                              LoadOutcome::kDamaged};
  return kOutcomes[static_cast<std::size_t>(read)];
}

const PackageIndex& PackageLoader::Index() const {
  if (!index_) {
    std::ifstream file(PathOfName(executablePath_), std::ios::binary);
    // A file that does not open gives an empty, incomplete index, so asking for record 1 ends as
    // kFailed and not as kNoRecord.
    index_ = file ? IndexPackage(file, settings_.lengthMask) : PackageIndex{};
  }
  return *index_;
}

PackageLoader::Read PackageLoader::ReadPackageRecord(LoadedProgram& program) const {
  const PackageIndex& index = Index();
  const std::size_t number = program.progIndex;
  // With three records listed, number 4 is kNoRecord after a complete walk but kFailed after one
  // that stopped early; 0 is kNoRecord either way.
  const bool listed = number >= 1 && number <= index.records.size();
  // Every record from a damaged one on is out of reach.
  if (!listed && (number == 0 || index.Complete())) return Read::kNoRecord;

  // Cleared only once the number is settled, so a request past the package's end leaves the
  // program and the status panel as they were.
  program.devType = 0;
  program.hdrDevType = 0;
  program.lverText.clear();
  if (clearStatusPanel_) clearStatusPanel_();
  if (!listed) return Read::kFailed;

  const RecordPlace& place = index.records[number - 1];
  program.imageClass = place.imageClass;
  // The walk checked that the whole record lies inside the file.
  std::ifstream file(PathOfName(executablePath_), std::ios::binary);
  std::vector<std::uint8_t> record(place.length);
  file.seekg(static_cast<std::streamoff>(place.offset));
  file.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  record.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return DecipherRecord(record, place.length, settings_, program.imageBuf) ? Read::kIntact
                                                                           : Read::kFailed;
}

PackageLoader::Read PackageLoader::ReadResourceRecord(LoadedProgram& program,
                                                      const std::string& name,
                                                      std::int32_t length) const {
  program.devType = 0;
  program.lverText.clear();
  // FinishLoad sets this again for package records only, so it stays empty after a resource load.
  program.progFile.clear();
  const auto record = resources_.Find(name);
  const auto imageClass = Classify(length);
  if (!imageClass) return Read::kFailed;
  program.imageClass = *imageClass;
  if (!record) return Read::kFailed;
  // A resource record is part of the executable and was enciphered when the
  // executable was built, with the built-in secrets; the settings' secrets
  // describe the appended package only.
  static const PackageSettings kBuiltInSecrets;
  return DecipherRecord(*record, static_cast<std::uint32_t>(length), kBuiltInSecrets,
                        program.imageBuf)
             ? Read::kIntact
             : Read::kFailed;
}

bool PackageLoader::OverrideRequested() const {
  // The word must stand alone, in upper or lower case; test mode is looked up only once it
  // matches.
  if (arguments_.size() != 1) return false;
  const std::string word = UpStr(arguments_[0]);
  return (word == "OVERWRITE" || word == "RST") && TestModeOn(settings_);
}

void PackageLoader::FinishLoad(LoadedProgram& program, bool fromPackage,
                               std::uint8_t deviceIfUnnamed) const {
  DescribeImage(program, settings_);

  const std::string versionText = VersionText(program.progDesc);
  if (program.progDesc.kind == DescKind::kHeaderText) {
    // hdrDevType keeps the header's answer even when the override below replaces devType.
    program.devType = program.hdrDevType = program.progDesc.deviceType;
  }
  program.overwriteMode = false;
  if (OverrideRequested()) {
    // The override sets the header's type aside for the device last chosen by hand. Without one, 0
    // leads to the question below, and its answer serves the later loads into this program.
    program.devType = program.manualDevSet ? program.manualDev : 0;
    program.overwriteMode = true;
  }

  // Under the override the caller's device is passed over, so the operator still decides.
  if (program.devType == 0 && deviceIfUnnamed != 0 && !program.overwriteMode) {
    program.devType = deviceIfUnnamed;
  }
  if (program.devType == 0) {
    const auto chosen = ChooseDevice(operator_);
    // After a cancel devType is 0 and the label empty, yet OpenFile returns kLoaded because the
    // record was intact; callers must test devType.
    if (!chosen) return;
    program.devType = *chosen;
    program.manualDev = *chosen;
    program.manualDevSet = true;
  }

  ShortStr name;
  DeviceName(program.devType, name);
  program.lverText = ComposeLabel(name, versionText);
  if (fromPackage) program.progFile = executablePath_;
}

}  // namespace isp
