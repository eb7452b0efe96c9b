#pragma once

#include <functional>

#include "link/link.h"
#include "link/port_list.h"
#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/package_settings.h"
#include "package/program_list.h"
#include "run/permission.h"
#include "run/run_events.h"
#include "run/run_limits.h"
#include "run/run_window.h"
#include "run/session.h"
#include "seams/operator_interface.h"

namespace isp {

// Asks the permission server whether the device's program (described by
// `device`) may be replaced by the file's in another language (the shell
// binds RequestPermission to its client, endpoint and the run's challenge).
// The languages are those the run judged the programs by.
using LanguagePermission =
    std::function<PermissionOutcome(const ProgramDescription& device, std::uint8_t deviceLanguage,
                                    const ProgramDescription& file, std::uint8_t fileLanguage)>;

// Everything one programming run works with. The shell owns the objects and
// passes them by reference; a test builds as many independent sets as it
// needs.
struct RunContext {
  Session& session;
  LoadedProgram& program;
  ProgramList& programs;
  const PackageLoader& loader;
  Link& link;
  PortList& ports;
  RunEvents& events;
  Operator& op;
  RunWindow& window;

  // Where an unattended run stops repeating (settings of section [run]).
  RunLimits limits{};
  // The package settings: the tail seeds of the option-byte reply and the
  // test-mode marker. None: the built-in values.
  const PackageSettings* settings = nullptr;
  // The permission request of a language change in test mode. None: a
  // language change is never permitted.
  LanguagePermission languagePermission{};

  const PackageSettings& SettingsInForce() const {
    static const PackageSettings kBuiltIn;
    return settings != nullptr ? *settings : kBuiltIn;
  }
};

}  // namespace isp
