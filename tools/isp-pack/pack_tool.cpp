#include "pack_tool.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "command_line.h"
#include "common/file_name.h"
#include "file_io.h"
#include "image_options.h"
#include "pack_error.h"
#include "package/settings_files.h"
#include "package_reader.h"
#include "package_writer.h"
#include "record_listing.h"

namespace isp::pack {

namespace {

namespace fs = std::filesystem;

// The secrets: the built-in ones, or those of section [package] of the file
// of --settings, which holds no other section. The file is read whole or the
// command fails.
PackageSettings SettingsFromOptions(const CommandLine& line) {
  const auto named = line.Value("--settings");
  if (!named) return PackageSettings{};
  if (named->empty()) throw UsageError("--settings needs a file name");
  return LoadPackageSettings("", *named, std::array{PackageSettingsSection()});
}

std::string OutputPath(const CommandLine& line) {
  const auto path = line.Value("-o");
  if (!path || path->empty()) throw UsageError("command " + line.command + " needs -o OUT");
  return *path;
}

// Reads an image file and refuses a length that no image class has.
Bytes ReadImage(const std::string& path) {
  Bytes image = ReadWholeFile(path);
  if (!ClassForImageLength(image.size())) {
    throw PackError(path + ": length " + std::to_string(image.size()) +
                    " is not the image length of any image class");
  }
  return image;
}

// Every file the command reads, none of which its output may replace.
std::vector<std::string> InputFiles(const CommandLine& line) {
  std::vector<std::string> inputs = line.arguments;
  for (const char* option : {"--settings", "--tool", "--data"}) {
    if (const auto path = line.Value(option)) inputs.push_back(*path);
  }
  return inputs;
}

std::ifstream OpenPackage(const std::string& path) {
  CheckInputFile(path);
  std::ifstream file(PathOfName(path), std::ios::binary);
  if (!file) throw PackError("cannot open " + path);
  return file;
}

// The first bytes of the executables the updater is built as: ELF on Linux,
// PE (its DOS stub) on Windows. Only the system that runs ELF programs keeps
// an execute permission.
struct ExecutableKind {
  std::string_view magic;
  bool needsExecutePermission;
};
constexpr std::string_view kElfMagic =
    "\x7f"
    "ELF";
constexpr std::array<ExecutableKind, 2> kExecutableKinds = {{{kElfMagic, true}, {"MZ", false}}};

// A tool that is no executable program (an image, a text, a package given by
// mistake) would make an updater that cannot run; refused before anything
// is written.
void CheckToolProgram(const std::string& path, const Bytes& tool) {
  const auto kind = std::find_if(kExecutableKinds.begin(), kExecutableKinds.end(),
                                 [&tool](const ExecutableKind& k) {
                                   return tool.size() >= k.magic.size() &&
                                          std::equal(k.magic.begin(), k.magic.end(), tool.begin());
                                 });
  if (kind == kExecutableKinds.end()) {
    throw PackError("--tool " + path + " is not an executable program; give the isp program");
  }
#ifndef _WIN32
  // Windows keeps no execute permission: there a program is known by its
  // content alone.
  const fs::perms anyExecute =
      fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  if (kind->needsExecutePermission &&
      (fs::status(PathOfName(path)).permissions() & anyExecute) == fs::perms::none) {
    throw PackError("--tool " + path + " is not executable; give the isp program");
  }
#endif
}

// A signature covers the file as it was signed: a package appended after it
// would make it fail, and the updater would look for the package before the
// table. A tool whose header names any certificate table is refused.
void CheckUnsigned(const std::string& path, std::istream& file, std::uint64_t size) {
  static const std::map<CodeSignatureKind, std::string> kWhy = {
      {CodeSignatureKind::kPresent,
       "is code-signed, and a package appended to it would break its "
       "signature"},
      {CodeSignatureKind::kInvalid,
       "names a certificate table in its PE header that does not end "
       "the file"},
  };
  const auto why = kWhy.find(FindCodeSignature(file, size).kind);
  if (why == kWhy.end()) return;
  throw PackError("--tool " + path + " " + why->second +
                  "; give the unsigned isp program and sign the updater after packing");
}

// The tool without a package it already carries. A package appended behind
// another would hide it from the updater, which reads only the last one, so
// an old package is refused unless it is to be replaced.
Bytes BareTool(const std::string& path, bool replace, const PackageSettings& settings) {
  Bytes tool = ReadWholeFile(path);
  CheckToolProgram(path, tool);
  std::ifstream file = OpenPackage(path);
  CheckUnsigned(path, file, tool.size());
  const PackagePlace place = FindPackage(file, settings);
  const std::string programs = std::to_string(place.programs) + " program(s)";
  switch (place.kind) {
    case PackagePlace::Kind::kNone:
      break;
    case PackagePlace::Kind::kWhole:
      if (!replace) {
        throw PackError(path + " already carries a package of " + programs +
                        "; give --replace to replace it");
      }
      tool.resize(place.start);
      break;
    case PackagePlace::Kind::kDamaged:
      throw PackError(path + " carries a damaged package (" + programs +
                      " readable) whose start cannot be found");
  }
  return tool;
}

int MakeImageFile(const CommandLine& line, std::ostream& out, std::ostream&) {
  const std::string target = OutputPath(line);
  const ImageRequest request = ImageRequestFromOptions(line);
  const Bytes image = MakeImage(request, SettingsFromOptions(line));
  WriteFileAtomically(target, image, InputFiles(line));
  out << target << ": " << ClassInfo(request.imageClass).name << " image, " << image.size()
      << " bytes\n";
  return kExitOk;
}

int BuildUpdater(const CommandLine& line, std::ostream& out, std::ostream&) {
  const std::string target = OutputPath(line);
  const auto tool = line.Value("--tool");
  if (!tool) throw UsageError("build needs --tool ISP");
  const PackageSettings settings = SettingsFromOptions(line);
  std::vector<Bytes> images;
  for (const auto& path : line.arguments) images.push_back(ReadImage(path));
  Bytes updater = BareTool(*tool, line.Has("--replace"), settings);
  const Bytes package = BuildPackage(images, settings);
  updater.insert(updater.end(), package.begin(), package.end());
  const fs::perms permissions =
      fs::status(PathOfName(*tool)).permissions() | fs::perms::owner_read | fs::perms::owner_write;
  WriteFileAtomically(target, updater, InputFiles(line), permissions);
  out << target << ": " << images.size() << " program(s) appended\n";
  return kExitOk;
}

int MakeRecordFile(const CommandLine& line, std::ostream& out, std::ostream&) {
  const std::string target = OutputPath(line);
  const PackageSettings settings = SettingsFromOptions(line);
  const Bytes record = EncipherRecord(ReadImage(line.arguments.front()), settings);
  WriteFileAtomically(target, record, InputFiles(line));
  out << target << ": record of " << record.size() << " bytes\n";
  return kExitOk;
}

// Reports the bad records and a damaged walk on `err`; true when there are none.
bool ReportProblems(const PackageWalk& walk, std::ostream& err) {
  bool sound = walk.Complete();
  for (const auto& record : walk.records) {
    if (record.intact) continue;
    err << "isp-pack: record " << record.number << " (" << ClassInfo(record.imageClass).name << ", "
        << record.length << " bytes): check word does not match\n";
    sound = false;
  }
  if (!walk.Complete()) err << "isp-pack: " << WalkEndText(walk) << "\n";
  return sound;
}

int ListPackage(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const PackageSettings settings = SettingsFromOptions(line);
  std::ifstream file = OpenPackage(line.arguments.front());
  const PackageWalk walk = ReadPackage(file, settings);
  for (const auto& record : walk.records) out << RecordLine(record) << "\n";
  if (walk.Complete()) out << WalkEndText(walk) << "\n";
  if (const std::string signature = SignatureText(walk.codeSignature); !signature.empty()) {
    out << signature << "\n";
  }
  return ReportProblems(walk, err) ? kExitOk : kExitFailed;
}

int VerifyPackage(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const PackageSettings settings = SettingsFromOptions(line);
  const std::string& path = line.arguments.front();
  std::ifstream file = OpenPackage(path);
  const PackageWalk walk = ReadPackage(file, settings);
  if (!ReportProblems(walk, err)) return kExitFailed;
  if (walk.records.empty()) {
    err << "isp-pack: " << path << " holds no program records\n";
    return kExitFailed;
  }
  out << path << ": " << walk.records.size() << " record(s) verified\n";
  return kExitOk;
}

using Handler = int (*)(const CommandLine&, std::ostream&, std::ostream&);

const std::map<std::string, Handler>& Handlers() {
  static const std::map<std::string, Handler> handlers = {
      {"image", MakeImageFile}, {"build", BuildUpdater},   {"record", MakeRecordFile},
      {"list", ListPackage},    {"verify", VerifyPackage},
  };
  return handlers;
}

}  // namespace

int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const CommandLine line = ParseCommandLine(args);
    if (line.command == "help") {
      out << kPackToolHelp;
      return kExitOk;
    }
    return Handlers().at(line.command)(line, out, err);
  } catch (const UsageError& e) {
    err << "isp-pack: " << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "isp-pack: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace isp::pack
