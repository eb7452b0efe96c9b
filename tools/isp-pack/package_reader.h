#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "devices/image_class.h"
#include "package/code_signature.h"
#include "package/package_settings.h"
#include "package/program_header.h"

namespace isp::pack {

// What the updater's load learns about an image: from its header, or for a
// header-less A32/A64 image from the second header position and the tail check.
struct ImageDescription {
  ProgramDescription description;
  std::uint8_t language = kNoLanguage;
  bool clock24 = true;  // meaningful for A32 and A64 only
};
// The image must be as long as its class's image length.
ImageDescription DescribeImageBytes(std::span<const std::uint8_t> image, ImageClass imageClass,
                                    const PackageSettings& settings);

struct RecordSummary {
  int number = 0;            // 1 = nearest the end of the file
  std::uint64_t offset = 0;  // where the record starts in the file
  std::uint32_t length = 0;  // record length L
  ImageClass imageClass = ImageClass::kA32;
  bool intact = false;  // deciphered completely and the check word matches
  ImageDescription description;
};

// How a walk through a package ended.
enum class WalkEnd {
  kTerminator,     // the package ends properly
  kUnknownLength,  // a trailer unmasks to a length that is no record length
  kOutsideFile,    // a trailer or record would lie outside the file, or the file is unreadable
};

struct PackageWalk {
  std::vector<RecordSummary> records;
  WalkEnd end = WalkEnd::kTerminator;
  std::uint32_t badLength = 0;   // the length that ended a kUnknownLength walk
  std::uint64_t packageEnd = 0;  // where the walk began
  CodeSignature codeSignature;   // a code signature after the package

  // The number of the record at which the walk stopped.
  int StoppedAt() const { return static_cast<int>(records.size()) + 1; }
  bool Complete() const { return end == WalkEnd::kTerminator; }
};

// Walks the package from the end of the file record by record, the way the
// updater finds its programs, deciphering and describing every record, until
// the terminator or the first damaged trailer. Never reads outside the file.
PackageWalk ReadPackage(std::istream& file, const PackageSettings& settings);

// What the end of a file holds, as the walk from the end finds it.
struct PackagePlace {
  enum class Kind {
    kNone,     // no package: the last word is no trailer and no terminator
    kWhole,    // a package whose walk reaches its terminator
    kDamaged,  // intact records, but the walk never reaches a terminator
  };
  Kind kind = Kind::kNone;
  std::uint64_t start = 0;  // kWhole: where the terminator starts, the end of the program before it
  std::size_t programs = 0;  // records the walk passed
};
// A walk that stops at once, or whose records are all unreadable without a
// terminator, is taken for a file without a package: the end of any program
// can look like a trailer by chance, but not like an intact record too.
PackagePlace FindPackage(std::istream& file, const PackageSettings& settings);

// One line saying why a walk ended.
std::string WalkEndText(const PackageWalk& walk);
// One line about the code signature after the package; empty when there is none.
std::string SignatureText(const CodeSignature& signature);

}  // namespace isp::pack
