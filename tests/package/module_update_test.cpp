#include "package/module_update.h"

#include <gtest/gtest.h>

#include "package/identification.h"
#include "package_fixture.h"

namespace isp {
namespace {

using test::Bytes;

// A header-less A32 image that the table names as loader 1.06 at 24 MHz.
Bytes ModuleUpdateImage() {
  const PackageSettings builtIn;
  Bytes image = test::MakeImage(ImageClass::kA32, 5);
  test::MakeHeaderless(image, FindByVersionCode(0x8106)->tailCheck, builtIn);
  return image;
}

struct ModuleUpdateRig {
  PackageSettings settings;
  test::ScriptedOperator op;
  MemoryResourceStore resources;
  PackageLoader loader{settings, "", resources, op};
  LoadedProgram program;
};

TEST(ModuleUpdate, OnlyAnUpdateThatLoadsToADeviceIsUsable) {
  const Bytes record = test::EncipherRecord(ModuleUpdateImage(), PackageSettings{});
  Bytes damaged = record;
  damaged[1000] ^= 0x01;
  const struct {
    const char* name;
    std::optional<Bytes> record;
    std::optional<int> choice;
    ModuleUpdateLoad expected;
  } cases[] = {
      {"intact, device chosen", record, 42, ModuleUpdateLoad::kLoaded},
      {"intact, choice cancelled", record, std::nullopt, ModuleUpdateLoad::kUnusable},
      {"damaged", damaged, 42, ModuleUpdateLoad::kUnusable},
      {"short", Bytes(record.begin(), record.end() - 1), 42, ModuleUpdateLoad::kUnusable},
      {"not carried", std::nullopt, 42, ModuleUpdateLoad::kMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleUpdateRig rig;
    if (c.record) rig.resources.Add("MODLDR", *c.record);
    EXPECT_EQ(CarriesModuleUpdate(rig.resources), c.record.has_value());
    rig.op.choices.push_back(c.choice);
    EXPECT_EQ(LoadModuleUpdate(rig.loader, rig.program), c.expected);
    if (c.expected == ModuleUpdateLoad::kLoaded) {
      EXPECT_EQ(rig.program.devType, 42);
      EXPECT_EQ(rig.program.imageClass, ImageClass::kA32);
      EXPECT_EQ(rig.program.progDesc.text, "1.06 24MHz");
    }
  }
}

}  // namespace
}  // namespace isp
