#pragma once

#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/settings_schema.h"

namespace isp {

// Where the settings file names the extra serial ports: lines the system does
// not list, such as pseudo-terminals and virtual ports.
//   [serial]
//   extra_ports = /dev/pts/3; /dev/ttyV0
inline constexpr const char* kSerialSection = "serial";
inline constexpr const char* kExtraPortsKey = "extra_ports";

inline constexpr SettingKey kSerialKeys[] = {{kExtraPortsKey, AnyText}};

// Section [serial] of the settings file: its one key and the form of its value.
inline constexpr SettingsSection SerialSettingsSection() {
  return {kSerialSection, kSerialKeys};
}

// The extra ports of the settings, in their order, blanks trimmed, empty
// entries dropped; none when the value is absent.
std::vector<std::string> ExtraPortsSetting(const IniFile& settings);

// Splits a ";"-separated list of port names the same way.
std::vector<std::string> SplitPortList(const std::string& text);

}  // namespace isp
