#pragma once

#include <string>

#include "common/ini_file.h"
#include "common/settings_schema.h"

namespace isp {

// How the production command line's COM numbers name ports. On Windows COM n
// is the port "COMn". Elsewhere a setting per number names the port
//   [ports]
//   COM5 = /dev/ttyUSB0
// and without one COM n is /dev/ttyS(n-1), the n-th on-board serial port.
inline constexpr const char* kPortsSection = "ports";

enum class PortNaming { kWindows, kDevicePaths };

// The naming of the system this program was built for.
PortNaming NativePortNaming();

// Section [ports] of the settings file: the keys COM1 to COM256, each a port
// name or device path.
SettingsSection PortsSettingsSection();

// The port of COM number `number` (1..256).
std::string ComPortName(int number, const IniFile& settings,
                        PortNaming naming = NativePortNaming());

}  // namespace isp
