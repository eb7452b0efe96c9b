// The ISP-module update of the GSM modules 40 and 42: a loader older than
// 1.09 first gets the update the updater carries, is restarted, and then
// gets the program without further questions; an updater without the
// update writes nothing.
#include "package/module_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "package_writer.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr ImageClass kClass = ImageClass::kA32;

struct ModuleRig {
  std::uint8_t type;
  bool updateFails = false;  // the update runs but leaves the old loader
  // The language of the module's programs, old and new; the update names none.
  std::optional<std::uint8_t> language = std::nullopt;
  Bytes older = ProgramImage(kClass, type, "1.05", 1, language);
  Bytes program = ProgramImage(kClass, type, "1.06", 2, language);
  // The update names the module it is for, so that loading it asks nothing,
  // and a version below the program's, so that the program is no downgrade.
  Bytes update = ProgramImage(kClass, type, "1.00", 3);
  RunRig rig{Setup(), {program}};

  devsim::DeviceSetup Setup() const {
    devsim::DeviceSetup setup = devsim::integration::SetupFor(type, kClass);
    setup.loader.flash = older;
    setup.loader.version = 108;
    setup.loader.faults.moduleUpdateFails = updateFails;
    return setup;
  }
  void CarryUpdate() {
    rig.resources.Add(kModuleUpdateName, pack::EncipherRecord(update, PackageSettings{}));
  }
};

TEST(ModuleUpdate, WrittenFirstThenTheProgramWithoutQuestions) {
  for (const std::uint8_t type : {40, 42}) {
    SCOPED_TRACE(int{type});
    ModuleRig m{type};
    m.CarryUpdate();
    m.rig.sim.op.answers = {true};  // "ISP module should be updated.  Continue ?"
    std::vector<std::vector<std::uint8_t>> flashAtRestart;
    m.rig.events.onStep = [&](const std::string& step) {
      if (step == "Waiting for ISP mode") {
        // The module restarts into its new loader, which announces itself.
        flashAtRestart.push_back(m.rig.Flash());
        m.rig.sim.port.PowerCycle();
      }
    };
    OperatorPrepares(m.rig);
    m.rig.Run();

    ASSERT_EQ(flashAtRestart.size(), 1u) << "one repetition of the run, in restart mode";
    EXPECT_TRUE(FlashHolds(flashAtRestart[0], ClassInfo(kClass), m.update, m.older));
    EXPECT_EQ(m.rig.WordsOf("ISP module version", true), std::vector<std::string>{"1.09"})
        << "the simulated loader has to take the update it was given";
    EXPECT_EQ(m.rig.ExitCode(), 6);
    EXPECT_TRUE(FlashHolds(m.rig.Flash(), ClassInfo(kClass), m.program, m.older));
    std::vector<std::string> questions;
    for (const auto& q : m.rig.sim.op.questions) questions.push_back(q.text);
    EXPECT_EQ(questions, std::vector<std::string>{"ISP module should be updated.  Continue ?"});
    const auto lines = m.rig.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Programming"), 2);
  }
}

// After the update the run repeats itself for the program: it has written,
// so nothing may cut it short there either.
TEST(ModuleUpdate, TheRepeatedRunMustStillFinish) {
  ModuleRig m{40};
  m.CarryUpdate();
  m.rig.sim.op.answers = {true};
  std::optional<bool> mustFinishAtRepeat;
  m.rig.events.onStep = [&](const std::string& step) {
    if (step == "Waiting for ISP mode") {
      mustFinishAtRepeat = m.rig.sim.link.control().RunMustFinish();
      m.rig.sim.port.PowerCycle();
    }
  };
  OperatorPrepares(m.rig);
  m.rig.Run();
  EXPECT_EQ(m.rig.ExitCode(), 6);
  EXPECT_EQ(mustFinishAtRepeat, true);
}

// The update names no language; the language rule judges the program the
// run is for, which is in the module's own language.
TEST(ModuleUpdate, ModuleWhoseProgramNamesALanguageTakesTheUpdate) {
  ModuleRig m{.type = 40, .language = LanguageCode("ENGLISH")};
  m.CarryUpdate();
  m.rig.Auto();
  m.rig.events.onStep = [&](const std::string& step) {
    if (step == "Waiting for ISP mode") m.rig.sim.port.PowerCycle();
  };
  OperatorPrepares(m.rig);
  m.rig.Run();

  EXPECT_EQ(m.rig.ExitCode(), 6);
  EXPECT_TRUE(FlashHolds(m.rig.Flash(), ClassInfo(kClass), m.program, m.older));
  const auto words = m.rig.events.Words();
  EXPECT_EQ(std::find(words.begin(), words.end(), "Language versions conflict !!!"), words.end());
}

TEST(ModuleUpdate, UpdaterWithoutTheUpdateWritesNothing) {
  ModuleRig m{40};
  m.rig.FullAuto();
  OperatorPrepares(m.rig);
  m.rig.Run();

  EXPECT_EQ(m.rig.ExitCode(), Code(ExitCode::kNotCompleted));
  EXPECT_TRUE(FlashHolds(m.rig.Flash(), ClassInfo(kClass), m.older, m.older));
  const auto words = m.rig.events.Words();
  EXPECT_NE(std::find(words.begin(), words.end(), kModuleUpdateMissing), words.end());
  EXPECT_FALSE(m.rig.HasLine("Erasing"));
  EXPECT_TRUE(m.rig.HasLine("Restarting")) << "the module is left running its old program";
}

// A module whose loader is still the old one after its update would be
// updated again and again: the run ends instead, having written nothing more.
TEST(ModuleUpdate, LoaderStillOldAfterTheUpdateEndsTheRun) {
  ModuleRig m{.type = 40, .updateFails = true};
  m.CarryUpdate();
  m.rig.Auto();
  int restarts = 0;
  m.rig.events.onStep = [&](const std::string& step) {
    if (step == "Waiting for ISP mode") {
      ++restarts;
      m.rig.sim.port.PowerCycle();
    }
  };
  OperatorPrepares(m.rig);
  m.rig.Run();

  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(m.rig.ExitCode(), 4);
  EXPECT_EQ(m.rig.WordsOf("ISP module update"), std::vector<std::string>{"error"});
  EXPECT_TRUE(FlashHolds(m.rig.Flash(), ClassInfo(kClass), m.update, m.older));
}

}  // namespace
}  // namespace isp::runtest
