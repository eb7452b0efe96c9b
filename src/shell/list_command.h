#pragma once

#include <ostream>
#include <span>
#include <string>

#include "common/settings_schema.h"
#include "package/resource_store.h"
#include "shell/command_line.h"

namespace isp {

// `isp --list [--settings FILE]`: loads the package as the start-up does
// (every program once, then program 1) with nobody at the machine, so that a
// device choice is cancelled. Prints one line per program and returns 0; when
// program 1 is not usable prints its version label instead and returns 1.
// A record after program 1 that cannot be read ends the list there: the
// programs before it are listed, the damage is reported on `err` and the
// result is 1, so that a script checking an updater sees it.
// The settings files are checked against `settingsSections`; any other
// option or word, or a settings file that cannot be read or is malformed,
// ends the command with kUsageError.
int RunListCommand(const std::string& executablePath, const CommandLine& commandLine,
                   const ResourceStore& resources,
                   std::span<const SettingsSection> settingsSections, std::ostream& out,
                   std::ostream& err);

}  // namespace isp
