#include "package/module_update.h"

namespace isp {

bool CarriesModuleUpdate(const ResourceStore& resources) {
  return resources.Find(kModuleUpdateName).has_value();
}

ModuleUpdateLoad LoadModuleUpdate(const PackageLoader& loader, LoadedProgram& program) {
  if (!CarriesModuleUpdate(loader.Resources())) return ModuleUpdateLoad::kMissing;
  loader.OpenFile(program, kModuleUpdateName, kModuleUpdateRecordLength);
  return program.devType != 0 ? ModuleUpdateLoad::kLoaded : ModuleUpdateLoad::kUnusable;
}

}  // namespace isp
