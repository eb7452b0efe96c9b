#include "package_reader.h"

#include <algorithm>

#include "package/image_description.h"
#include "package/loaded_program.h"
#include "package/package_index.h"
#include "package/record_decipher.h"

namespace isp::pack {

namespace {

constexpr std::uint64_t kTrailerSize = 4;

// The updater's loader holds the image in a buffer of a fixed size; the same
// buffer type here makes the tool describe images exactly as the loader does.
ImageDescription Describe(LoadedProgram& program, const PackageSettings& settings) {
  DescribeImage(program, settings);
  return {program.progDesc, program.progLang, program.is24MHz};
}

// Reads and deciphers the record the walk found into `program`; true when intact.
bool ReadRecord(std::istream& file, const RecordPlace& found, const PackageSettings& settings,
                LoadedProgram& program) {
  std::vector<std::uint8_t> record(found.length);
  file.clear();
  file.seekg(static_cast<std::streamoff>(found.offset));
  file.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  record.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  return DecipherRecord(record, found.length, settings, program.imageBuf);
}

}  // namespace

ImageDescription DescribeImageBytes(std::span<const std::uint8_t> image, ImageClass imageClass,
                                    const PackageSettings& settings) {
  LoadedProgram program;
  program.imageClass = imageClass;
  std::copy_n(image.begin(), std::min(image.size(), program.imageBuf.size()),
              program.imageBuf.begin());
  return Describe(program, settings);
}

PackageWalk ReadPackage(std::istream& file, const PackageSettings& settings) {
  static constexpr WalkEnd kEnds[] = {WalkEnd::kTerminator, WalkEnd::kUnknownLength,
                                      WalkEnd::kOutsideFile};
  const PackageIndex index = IndexPackage(file, settings.lengthMask);
  PackageWalk walk;
  walk.end = kEnds[static_cast<std::size_t>(index.end)];
  walk.badLength = index.badLength;
  walk.packageEnd = index.packageEnd;
  walk.codeSignature = index.codeSignature;
  LoadedProgram program;
  for (const RecordPlace& place : index.records) {
    RecordSummary summary;
    summary.number = static_cast<int>(walk.records.size()) + 1;
    summary.offset = place.offset;
    summary.length = place.length;
    summary.imageClass = place.imageClass;
    program.imageClass = place.imageClass;
    summary.intact = ReadRecord(file, place, settings, program);
    summary.description = Describe(program, settings);
    walk.records.push_back(summary);
  }
  return walk;
}

PackagePlace FindPackage(std::istream& file, const PackageSettings& settings) {
  const PackageWalk walk = ReadPackage(file, settings);
  PackagePlace place;
  place.programs = walk.records.size();
  if (walk.Complete()) {
    place.kind = PackagePlace::Kind::kWhole;
    place.start =
        (walk.records.empty() ? walk.packageEnd : walk.records.back().offset) - kTrailerSize;
    return place;
  }
  const bool readable = std::any_of(walk.records.begin(), walk.records.end(),
                                    [](const RecordSummary& r) { return r.intact; });
  place.kind = readable ? PackagePlace::Kind::kDamaged : PackagePlace::Kind::kNone;
  return place;
}

std::string WalkEndText(const PackageWalk& walk) {
  const std::string record = "record " + std::to_string(walk.StoppedAt()) + ": ";
  switch (walk.end) {
    case WalkEnd::kTerminator:
      return "end of package: " + std::to_string(walk.records.size()) + " record(s)";
    case WalkEnd::kUnknownLength:
      return record + "damaged trailer, length " + std::to_string(walk.badLength) +
             " is no record length; the walk stops here";
    case WalkEnd::kOutsideFile:
      return record + "trailer points outside the file; the walk stops here";
  }
  return record + "the walk stops here";
}

std::string SignatureText(const CodeSignature& signature) {
  const std::string table = std::to_string(signature.tableSize) + " bytes at offset " +
                            std::to_string(signature.tableOffset);
  switch (signature.kind) {
    case CodeSignatureKind::kNone:
      return "";
    case CodeSignatureKind::kPresent:
      return "code-signed: certificate table of " + table;
    case CodeSignatureKind::kInvalid:
      return "the PE header names a certificate table of " + table +
             " that does not end the file; the package is taken to end with the file";
  }
  return "";
}

}  // namespace isp::pack
