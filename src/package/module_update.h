#pragma once

#include <cstdint>

#include "package/loaded_program.h"
#include "package/package_loader.h"
#include "package/resource_store.h"

namespace isp {

// The ISP-module update: a newer ISP loader for the GSM modules of device
// types 40 and 42, which a run writes in place of the package program when
// the module's loader is too old. It is firmware from the maker, built into
// the updater as the resource record MODLDR (class A32) when the build was
// given one; an updater built without it carries none.
inline constexpr const char* kModuleUpdateName = "MODLDR";
inline constexpr std::int32_t kModuleUpdateRecordLength = 32772;

// A run that needs the update of an updater that carries none shows this
// line and ends with this exit code, before anything is written.
inline constexpr const char* kModuleUpdateMissing = "ISP module update missing";

bool CarriesModuleUpdate(const ResourceStore& resources);

enum class ModuleUpdateLoad : std::uint8_t {
  kLoaded,    // the update is now the loaded program
  kMissing,   // the updater carries none; the loaded program is unchanged
  kUnusable,  // it did not load to a device type (damaged, or the device
              // choice was cancelled); it must not be written
};

// Loads the update in place of the loaded program, as the run's load of
// MODLDR does; an updater without one loads nothing. An update that names no
// device takes the device type of the program it replaces (the module's).
ModuleUpdateLoad LoadModuleUpdate(const PackageLoader& loader, LoadedProgram& program);

}  // namespace isp
