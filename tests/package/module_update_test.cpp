/*
 * Runs LoadModuleUpdate on an update record that is intact, damaged, cut short or absent, and
 * checks the outcome, the number of questions put to the operator and the program that results.
 * Each case gets a fresh rig, whose resource store and operator script are filled before the load.
 */
#include "package/module_update.h"

#include <gtest/gtest.h>

#include "package/identification.h"
#include "testkit/package_fixture.h"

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

// The loader is built from settings, resources and op, so these must be declared before it.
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
    // Set as the program's type before the load. With 42 there, the update takes that type without
    // asking, so even a queued cancel does no harm.
    std::uint8_t moduleType = 0;  // the type of the program the update replaces
    int questions = 1;
  } cases[] = {
      {"intact, device chosen", record, 42, ModuleUpdateLoad::kLoaded},
      {"intact, choice cancelled", record, std::nullopt, ModuleUpdateLoad::kUnusable},
      {"intact, for the module's own type", record, std::nullopt, ModuleUpdateLoad::kLoaded, 42, 0},
      {"damaged", damaged, 42, ModuleUpdateLoad::kUnusable, 0, 0},
      {"short", Bytes(record.begin(), record.end() - 1), 42, ModuleUpdateLoad::kUnusable, 0, 0},
      {"not carried", std::nullopt, 42, ModuleUpdateLoad::kMissing, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleUpdateRig rig;
    if (c.record) rig.resources.Add("MODLDR", *c.record);
    // Only presence counts here: damaged and short records are still carried, and their faults
    // come out in the load.
    EXPECT_EQ(CarriesModuleUpdate(rig.resources), c.record.has_value());
    // Queued even where no question is expected; the count of requests shows whether it was asked
    // for.
    rig.op.choices.push_back(c.choice);
    rig.program.devType = c.moduleType;
    EXPECT_EQ(LoadModuleUpdate(rig.loader, rig.program), c.expected);
    EXPECT_EQ(static_cast<int>(rig.op.requests.size()), c.questions);
    if (c.expected == ModuleUpdateLoad::kLoaded) {
      EXPECT_EQ(rig.program.devType, 42);
      EXPECT_EQ(rig.program.imageClass, ImageClass::kA32);
      EXPECT_EQ(rig.program.progDesc.text, "1.06 24MHz");
    }
  }
}

}  // namespace
}  // namespace isp
