// Linked with the resource table of an updater built without an ISP-module
// update.
#include <gtest/gtest.h>

#include "package/cancelling_operator.h"
#include "package/module_update.h"

namespace isp {
namespace {

TEST(UpdaterBuiltWithoutModuleUpdate, CarriesNoneAndLoadsNothing) {
  const EmbeddedResourceStore resources = CompiledInResources();
  EXPECT_FALSE(CarriesModuleUpdate(resources));

  const PackageSettings settings;
  CancellingOperator nobody;
  const PackageLoader loader(settings, "", resources, nobody);
  LoadedProgram program;
  program.progIndex = 1;
  program.devType = 40;
  program.progFile = "isp";
  program.lverText = "the package program";
  EXPECT_EQ(LoadModuleUpdate(loader, program), ModuleUpdateLoad::kMissing);
  // The package program stays loaded, so that the run ends without writing.
  EXPECT_EQ(program.progIndex, 1);
  EXPECT_EQ(program.devType, 40);
  EXPECT_EQ(program.progFile, "isp");
  EXPECT_EQ(program.lverText, "the package program");
}

}  // namespace
}  // namespace isp
