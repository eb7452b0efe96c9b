/*
 * Finds the port behind a COM number, first in the [ports] settings and then by the platform's own
 * naming, and builds the section that declares the keys COM1 to COM256.
 */
#include "shell/com_port_names.h"

#include <array>

namespace isp {

namespace {

constexpr int kComNumbers = 256;

std::string ComName(int number) {
  return "COM" + std::to_string(number);
}

// The key names live as long as the program: the section refers to them.
const std::array<SettingKey, kComNumbers>& PortKeys() {
  static const std::array<std::string, kComNumbers> names = [] {
    std::array<std::string, kComNumbers> all;
    for (int n = 1; n <= kComNumbers; ++n) all[n - 1] = ComName(n);
    return all;
  }();
  static const std::array<SettingKey, kComNumbers> keys = [] {
    std::array<SettingKey, kComNumbers> all;
    for (int n = 1; n <= kComNumbers; ++n) all[n - 1] = {names[n - 1], NonEmptyText};
    return all;
  }();
  return keys;
}

}  // namespace

PortNaming NativePortNaming() {
#ifdef _WIN32
  return PortNaming::kWindows;
#else
  return PortNaming::kDevicePaths;
#endif
}

SettingsSection PortsSettingsSection() {
  return {kPortsSection, PortKeys()};
}

std::string ComPortName(int number, const IniFile& settings, PortNaming naming) {
  const std::string key = ComName(number);
  // Read before `naming` is looked at, so a setting renames a port on Windows too.
  if (auto named = settings.Get(kPortsSection, key, NonEmptyText)) return *named;
  if (naming == PortNaming::kWindows) return key;
  // COM numbers start at 1 and ttyS at 0: COM1 gives /dev/ttyS0. The range is the caller's duty.
  return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace isp
