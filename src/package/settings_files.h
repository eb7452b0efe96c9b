#pragma once

#include <span>
#include <string>

#include "common/ini_file.h"
#include "package/package_settings.h"

namespace isp {

// Name of the settings file that a program reads from beside its executable.
inline constexpr const char* kSettingsFileName = "isp.ini";

// The settings of a run: the file beside the executable when there is one
// (none when `executablePath` is empty), then `settingsFile` when not empty,
// whose values replace those of the first. Each file is checked in full
// against `sections`. SettingsError naming the file, the line and the key
// when a file cannot be read or holds anything else; nothing falls back to
// the built-in values then.
IniFile LoadSettingsFiles(const std::string& executablePath, const std::string& settingsFile,
                          std::span<const SettingsSection> sections);

// The package settings of those files.
PackageSettings LoadPackageSettings(const std::string& executablePath,
                                    const std::string& settingsFile,
                                    std::span<const SettingsSection> sections);

}  // namespace isp
