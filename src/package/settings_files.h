#pragma once

#include <optional>
#include <string>

#include "package/package_settings.h"

namespace isp {

// Name of the settings file that the program reads from beside its executable.
inline constexpr const char* kSettingsFileName = "isp.ini";

// The package settings of a run: the defaults, then the settings file beside
// the executable when there is one, then `settingsFile` when not empty.
// Nothing when `settingsFile` is named but cannot be read.
std::optional<PackageSettings> LoadPackageSettings(const std::string& executablePath,
                                                   const std::string& settingsFile);

}  // namespace isp
