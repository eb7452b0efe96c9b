#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/settings_schema.h"
#include "package/resource_store.h"

namespace isp {

inline constexpr int kListUsageError = 64;

// True when the command line asks for the program list ("--list").
bool IsListCommand(const std::vector<std::string>& arguments);

// `isp --list [--settings FILE]`: loads the package as the start-up does
// (every program once, then program 1) with nobody at the machine, so that a
// device choice is cancelled. Prints one line per program and returns 0; when
// program 1 is not usable prints its version label instead and returns 1.
// `arguments` are those after the program name; the settings files are
// checked against `settingsSections`, and a settings file that cannot be
// read or is malformed ends the command with kListUsageError.
int RunListCommand(const std::string& executablePath, const std::vector<std::string>& arguments,
                   const ResourceStore& resources,
                   std::span<const SettingsSection> settingsSections, std::ostream& out,
                   std::ostream& err);

}  // namespace isp
