// Linked with the resource table of the tests' and demonstrations' builds,
// which carries a made-up ISP-module update.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/ini_file.h"
#include "package/module_update.h"

namespace isp {
namespace {

// Counts the device choices it is asked for; it would choose type 40.
class ChoosesType40 : public Operator {
 public:
  int choices = 0;
  bool AskUser(const std::string&, AskKind) override { return false; }
  std::optional<int> ChooseItem(const ChoiceRequest&) override {
    ++choices;
    return 40;
  }
};

PackageSettings SettingsFromIni(const std::string& text) {
  IniFile ini;
  ini.Parse(text);
  PackageSettings settings;
  settings.ApplyIni(ini);
  return settings;
}

TEST(UpdaterWithGeneratedModuleUpdate, LoadsWhateverPackageSecretsTheSettingsName) {
  const EmbeddedResourceStore resources = CompiledInResources();
  ASSERT_TRUE(CarriesModuleUpdate(resources));

  const struct {
    const char* name;
    PackageSettings settings;
  } cases[] = {
      {"built-in secrets", PackageSettings{}},
      {"secrets of another package",
       SettingsFromIni("[package]\nkey_seed = 0x12345678\nsum_seed = 0x9ABCDEF0\n"
                       "length_mask = 0x0F0F0F0F\n")},
  };
  ASSERT_NE(cases[1].settings.keySeed, cases[0].settings.keySeed);
  ASSERT_NE(cases[1].settings.sumSeed, cases[0].settings.sumSeed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChoosesType40 op;
    const PackageLoader loader(c.settings, "", resources, op);
    LoadedProgram program;
    program.progIndex = 1;
    program.devType = 40;  // the module's program, which the update replaces
    ASSERT_EQ(LoadModuleUpdate(loader, program), ModuleUpdateLoad::kLoaded) << program.lverText;
    EXPECT_EQ(program.imageClass, ImageClass::kA32);
    // The made-up image is header-less and identified by its tail.
    EXPECT_EQ(program.progDesc, (ProgramDescription{0, DescKind::kVersionOnly, "1.06 24MHz"}));
    EXPECT_EQ(op.choices, 0) << "an update for the module's own type asks nobody";
    EXPECT_EQ(program.devType, 40);
    EXPECT_EQ(program.lverText, "GSM module M40 (SIM300)\r\n v1.06");
    EXPECT_EQ(program.progFile, "");
    EXPECT_EQ(program.progIndex, 1);
  }
}

}  // namespace
}  // namespace isp
