/*
 * Gathers the settings of a run from up to two INI files and turns them into package settings. The
 * file beside the executable is loaded first and the named one is laid over it; the result is then
 * applied to a PackageSettings that starts out with the built-in defaults.
 */
#include "package/settings_files.h"

#include <filesystem>
#include <system_error>

#include "common/file_name.h"

namespace isp {

namespace {

IniFile LoadChecked(const std::string& path, std::span<const SettingsSection> sections) {
  IniFile file;
  file.Load(path);
  file.Check(sections);
  return file;
}

}  // namespace

IniFile LoadSettingsFiles(const std::string& executablePath, const std::string& settingsFile,
                          std::span<const SettingsSection> sections) {
  IniFile settings;
  if (!executablePath.empty()) {
    const auto beside = PathOfName(executablePath).parent_path() / kSettingsFileName;
    // symlink_status does not follow a link, so a dangling one of this name still counts as
    // existing and goes to LoadChecked.
    std::error_code error;
    // A name that exists but is no readable file is refused like a named one.
    if (std::filesystem::exists(std::filesystem::symlink_status(beside, error))) {
      settings = LoadChecked(NameOfPath(beside), sections);
    }
  }
  // The named file is loaded and checked in full before any of its values are merged.
  if (!settingsFile.empty()) settings.Overlay(LoadChecked(settingsFile, sections));
  return settings;
}

PackageSettings LoadPackageSettings(const std::string& executablePath,
                                    const std::string& settingsFile,
                                    std::span<const SettingsSection> sections) {
  PackageSettings settings;
  settings.ApplyIni(LoadSettingsFiles(executablePath, settingsFile, sections));
  return settings;
}

}  // namespace isp
