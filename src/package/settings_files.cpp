#include "package/settings_files.h"

#include <filesystem>
#include <system_error>

namespace isp {

std::optional<PackageSettings> LoadPackageSettings(const std::string& executablePath,
                                                   const std::string& settingsFile) {
  PackageSettings settings;
  const auto beside = std::filesystem::path(executablePath).parent_path() / kSettingsFileName;
  std::error_code error;
  if (std::filesystem::is_regular_file(beside, error)) {
    IniFile ini;
    if (ini.Load(beside.string())) settings.ApplyIni(ini);
  }
  if (!settingsFile.empty()) {
    IniFile ini;
    if (!std::filesystem::is_regular_file(settingsFile, error) || !ini.Load(settingsFile)) {
      return std::nullopt;
    }
    settings.ApplyIni(ini);
  }
  return settings;
}

}  // namespace isp
