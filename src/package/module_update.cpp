#include "package/module_update.h"

namespace isp {

bool CarriesModuleUpdate(const ResourceStore& resources) {
  return resources.Find(kModuleUpdateName).has_value();
}

ModuleUpdateLoad LoadModuleUpdate(const PackageLoader& loader, LoadedProgram& program) {
  if (!CarriesModuleUpdate(loader.Resources())) return ModuleUpdateLoad::kMissing;
  // The update is the loader of the module it is written into: one that
  // names no device (it is told by its tail check alone) is for the
  // module's own type, so nobody is asked which device it is for.
  const std::uint8_t moduleType = program.devType;
  loader.OpenFile(program, kModuleUpdateName, kModuleUpdateRecordLength, moduleType);
  return program.devType != 0 ? ModuleUpdateLoad::kLoaded : ModuleUpdateLoad::kUnusable;
}

}  // namespace isp
