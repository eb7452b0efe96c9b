/*
 * Turns a list request into output and an exit code in stages, where a failing stage returns
 * before the next one starts. The command line is checked first, then the settings are loaded,
 * then the package is read and program 1 opened. What these leave in the program and the list
 * decides between the version label, the list, and the list with a damage report. Results go to
 * `out`, while usage, settings errors and damage go to `err`.
 */
#include "shell/list_command.h"

#include <algorithm>

#include "package/cancelling_operator.h"
#include "package/package_loader.h"
#include "package/program_list.h"
#include "package/settings_files.h"

namespace isp {

namespace {

constexpr const char* kListUsage = "usage: isp --list [--settings FILE]\n";

// A parse error fails the check even when the options themselves are fine, and so does a stray
// word.
bool OnlyListOptions(const CommandLine& commandLine) {
  return commandLine.error.empty() && commandLine.words.empty() &&
         std::all_of(commandLine.options.begin(), commandLine.options.end(),
                     [](const std::string& o) { return o == "--list" || o == "--settings"; });
}

// The label's line break as the terminal writes it.
std::string LabelLines(const std::string& label) {
  // Just the first CR LF is replaced: "A\r\nB" gives "A\nB", the + 2 skipping both characters. A
  // label without one comes back unchanged.
  const auto lineBreak = label.find("\r\n");
  if (lineBreak == std::string::npos) return label;
  return label.substr(0, lineBreak) + "\n" + label.substr(lineBreak + 2);
}

}  // namespace

int RunListCommand(const std::string& executablePath, const CommandLine& commandLine,
                   const ResourceStore& resources,
                   std::span<const SettingsSection> settingsSections, std::ostream& out,
                   std::ostream& err) {
  // A parse error prints its reason and then the usage; a mere unfitting option or word prints the
  // usage alone.
  if (!OnlyListOptions(commandLine)) {
    if (!commandLine.error.empty()) err << "isp: " << commandLine.error << "\n";
    err << kListUsage;
    return kUsageError;
  }
  PackageSettings settings;
  try {
    settings = LoadPackageSettings(executablePath, commandLine.settingsFile, settingsSections);
  } catch (const SettingsError& e) {
    err << "isp: " << e.what() << "\n";
    return kUsageError;
  }

  CancellingOperator nobody;
  const PackageLoader loader(settings, executablePath, resources, nobody);
  LoadedProgram program;
  ProgramList list;
  ReadFiles(loader, program, list);
  // Program 1 is opened after the whole package has been read, because the test below judges what
  // this OpenFile left in `program`.
  program.progIndex = 1;
  loader.OpenFile(program, "", 0);

  if (program.progFile.empty() || program.devType == 0) {
    out << LabelLines(program.lverText) << "\n";
    return Code(ExitCode::kNoProgram);
  }
  for (const auto& entry : list.progList) out << entry << "\n";
  // Zero means no damage. The readable entries are already printed here, so the list stands even
  // though the result is kNoProgram.
  if (list.damagedFrom != 0) {
    err << "isp: the package is damaged from record " << list.damagedFrom
        << " on; that program and any after it cannot be read\n";
    return Code(ExitCode::kNoProgram);
  }
  return Code(ExitCode::kNoRun);
}

}  // namespace isp
