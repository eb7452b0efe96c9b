/*
 * Prints the package's programs, or the label of program 1 when that one is unusable. Options and
 * settings are settled first, and an error in either ends the command before the package is read.
 * A loader whose operator cancels every question then fills the list, and program 1 is loaded once
 * more because its state decides the output and the exit code.
 */
#include "package/list_command.h"

#include <algorithm>

#include "package/cancelling_operator.h"
#include "package/package_loader.h"
#include "package/program_list.h"
#include "package/settings_files.h"

namespace isp {

namespace {

struct ListOptions {
  std::string settingsFile;
  bool valid = true;
};

ListOptions ParseListOptions(const std::vector<std::string>& arguments) {
  ListOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--list") continue;
    // A --settings without a file after it, or a second one once a file is taken, falls through to
    // the usage error.
    if (arguments[i] == "--settings" && i + 1 < arguments.size() && options.settingsFile.empty()) {
      options.settingsFile = arguments[++i];
      continue;
    }
    options.valid = false;
  }
  return options;
}

// The label's line break as the terminal writes it.
std::string LabelLines(const std::string& label) {
  const auto lineBreak = label.find("\r\n");
  if (lineBreak == std::string::npos) return label;
  return label.substr(0, lineBreak) + "\n" + label.substr(lineBreak + 2);
}

}  // namespace

bool IsListCommand(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "--list") != arguments.end();
}

int RunListCommand(const std::string& executablePath, const std::vector<std::string>& arguments,
                   const ResourceStore& resources,
                   std::span<const SettingsSection> settingsSections, std::ostream& out,
                   std::ostream& err) {
  const ListOptions options = ParseListOptions(arguments);
  if (!options.valid) {
    err << "usage: isp --list [--settings FILE]\n";
    return kListUsageError;
  }
  PackageSettings settings;
  try {
    settings = LoadPackageSettings(executablePath, options.settingsFile, settingsSections);
  } catch (const SettingsError& e) {
    err << "isp: " << e.what() << "\n";
    return kListUsageError;
  }

  CancellingOperator nobody;
  const PackageLoader loader(settings, executablePath, resources, nobody, arguments);
  LoadedProgram program;
  ProgramList list;
  ReadFiles(loader, program, list);
  // The listing may have left another number here, and a failed load leaves 0, so the record is
  // chosen anew.
  program.progIndex = 1;
  loader.OpenFile(program, "", 0);

  // progFile may still be set from a record read for the list, so devType is tested too; a damaged
  // program 1 leaves it 0.
  if (program.progFile.empty() || program.devType == 0) {
    out << LabelLines(program.lverText) << "\n";
    return 1;
  }
  for (const auto& entry : list.progList) out << entry << "\n";
  return 0;
}

}  // namespace isp
