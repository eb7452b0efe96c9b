// The settings file as the updater reads it: parsed, checked against the
// sections it knows, then applied. A bad file is a SettingsError with a
// message; anything else escaping is a fault.
#include <array>
#include <string>

#include "common/ini_file.h"
#include "package/package_settings.h"
#include "run/run_limits.h"
#include "shell/com_port_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::array sections = {isp::PackageSettingsSection(), isp::RunLimitsSection(),
                               isp::PortsSettingsSection()};
  try {
    isp::IniFile ini;
    ini.Parse(text, "fuzz.ini");
    ini.Check(sections);
    isp::PackageSettings package;
    package.ApplyIni(ini);
    isp::RunLimits limits;
    limits.ApplyIni(ini);
    for (int number : {1, 5, 256}) (void)isp::ComPortName(number, ini);
  } catch (const isp::SettingsError& error) {
    // A message of one line that never quotes what it read.
    const std::string message = error.what();
    if (message.empty() || message.find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
