// The decisions a run makes once the device's loader has answered, one case
// per row: what the device holds against what the updater carries, the
// automation and the operator's answers, and how the run ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "image_maker.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

// Plays one complete update run per table row against a simulated device and then checks how it
// ended. ImageOf turns the row's two Program values into images: one becomes the simulated flash,
// the other is handed to the updater. The row's mode, test mode, answers and permission verdict
// are put on the RunRig before OperatorPrepares and Run, because the run draws on them as it goes.
// Afterwards the exit code, flash, questions and status lines are held against the row. Each test
// builds its own rig, so rows share nothing but the constant table.
constexpr ImageClass kClass = ImageClass::kA32;

// A program as its image describes it.
struct Program {
  // For a header-less program the type never enters the image. The test uses it only as the
  // operator's queued choice of device.
  std::uint8_t type = 1;  // header-less: the device chosen when the updater loads it
  std::string version = "1.05";
  bool headerless = false;  // identified by the check of its last block
  bool clock24 = false;     // header-less only
  // Goes only into an image with a header; ImageOf drops it when headerless is set.
  std::optional<std::uint8_t> language{};
};

// Builds the image through one of two routes. With a header, the type, version and language go
// into it; header-less, the identity is just a version code made from the version and clock24. The
// seed lets two programs of the same description still have different contents.
Bytes ImageOf(const Program& p, std::uint32_t seed) {
  if (!p.headerless) return ProgramImage(kClass, p.type, p.version, seed, p.language);
  pack::ImageRequest request;
  request.imageClass = kClass;
  request.seed = seed;
  request.headerless = pack::TailIdentity{false, pack::VersionCode(p.version, p.clock24)};
  return pack::MakeImage(request, PackageSettings{});
}

// The modes build on each other: kOperator leaves the rig as constructed, kAuto calls Auto(), and
// kFullAutoDefault calls Auto() and also sets autoQuit and autoDefault.
enum class Mode { kOperator, kAuto, kFullAutoDefault };

// The defaults describe an automated run that succeeds: exit code 6, file written, no question
// asked. A row names only what differs, and its designated initializers must keep the order of the
// fields here.
struct DecisionCase {
  const char* name;
  // Need not match device.type, the program really in flash. CardM14TakesTheProgramOfCardM15
  // enters as 15 while the flash holds a program of type 14.
  std::uint8_t deviceType;  // how the device is entered
  Program device;           // what it holds
  Program file;             // what the updater carries
  Mode mode = Mode::kAuto;
  std::vector<bool> answers{};
  std::uint16_t loaderVersion = 106;
  bool testMode = false;
  bool overwrite = false;  // the command-line word OVERWRITE
  // Matters only when the run calls the permission callback, which the test expects just for rows
  // with test mode on and a language in the file.
  PermissionOutcome permission = PermissionOutcome::kRefused;
  // How the run ends.
  int exitCode = 6;
  // Chooses which image the flash is checked against at the end: the file's if true, the device's
  // own if false.
  bool written = true;
  // Compared as a whole list, unlike lines: a row that leaves it empty demands that no question
  // was asked.
  std::vector<std::string> questions{};
  std::vector<std::string> lines{};  // in this order, others between
  std::vector<std::string> absent{};
  std::string word{};  // shown at the end of some line
};

// Has to match the question character for character, blank line included, since the question lists
// are compared for equality.
const char kOlder[] = "File version is older than device version.\n\nContinue ?";
const char kConflict[] = "Versions conflict !!!";
const char kLanguage[] = "Language versions conflict !!!";

// clang-format off
const DecisionCase kCases[] = {
  {.name = "CardM14TakesTheProgramOfCardM15", .deviceType = 15,
   .device = {.type = 14}, .file = {.type = 15, .version = "1.06"},
   .lines = {"Overriding card M14 by card M15 !!!", "Erasing"}},
  {.name = "CardM15RefusesTheProgramOfCardM14", .deviceType = 14,
   .device = {.type = 15}, .file = {.type = 14, .version = "1.06"},
   .exitCode = 3, .written = false, .lines = {"Hardware", "", "Restarting"},
   .absent = {"Erasing"}, .word = "card M15"},
  {.name = "ProgramOfAnotherDevice", .deviceType = 1,
   .device = {.type = 9}, .file = {.type = 1, .version = "1.06"},
   .exitCode = 3, .written = false, .lines = {"Hardware", "", "Restarting"}, .word = kConflict},
  {.name = "ClockRatesDiffer", .deviceType = 1,
   .device = {.headerless = true}, .file = {.version = "1.06", .headerless = true, .clock24 = true},
   .exitCode = 3, .written = false, .lines = {"Hardware", "Restarting"}, .word = kConflict},
  {.name = "ClockRatesAgree", .deviceType = 1,
   .device = {.headerless = true, .clock24 = true},
   .file = {.version = "1.06", .headerless = true, .clock24 = true}},
  {.name = "Type44FileOnAnotherMajorVersion", .deviceType = 44,
   .device = {.version = "2.00", .headerless = true}, .file = {.type = 44},
   .exitCode = 3, .written = false, .word = kConflict},
  {.name = "Type44FileOnTheSameMajorVersion", .deviceType = 44,
   .device = {.headerless = true}, .file = {.type = 44, .version = "1.06"}},
  {.name = "Type44DeviceGivenAnotherMajorVersion", .deviceType = 44,
   .device = {.type = 44}, .file = {.type = 44, .version = "2.00", .headerless = true},
   .exitCode = 3, .written = false, .word = kConflict},
  {.name = "Type45FileOnADeviceKnownByVersion", .deviceType = 45,
   .device = {.headerless = true}, .file = {.type = 45, .version = "1.06"},
   .exitCode = 3, .written = false, .word = kConflict},
  {.name = "Type45DeviceGivenAFileKnownByVersion", .deviceType = 45,
   .device = {.type = 45}, .file = {.type = 45, .version = "1.06", .headerless = true},
   .exitCode = 3, .written = false, .word = kConflict},
  {.name = "OverwriteModeWritesAnotherDevicesProgram", .deviceType = 1,
   .device = {.type = 9}, .file = {.type = 1, .version = "1.06"},
   .testMode = true, .overwrite = true, .absent = {"Hardware"}},
  {.name = "DowngradeYesAsksNothingMore", .deviceType = 1,
   .device = {.version = "1.10"}, .file = {.version = "1.07"},
   .mode = Mode::kOperator, .answers = {true}, .questions = {kOlder}},
  {.name = "DowngradeNo", .deviceType = 1,
   .device = {.version = "1.10"}, .file = {.version = "1.07"},
   .mode = Mode::kOperator, .answers = {false},
   .exitCode = 3, .written = false, .questions = {kOlder}, .lines = {"Restarting"}},
  {.name = "DowngradeAskedInAutomation", .deviceType = 1,
   .device = {.version = "1.10"}, .file = {.version = "1.07"},
   .answers = {true}, .questions = {kOlder}},
  {.name = "DowngradeSkippedByFullAutoDefault", .deviceType = 1,
   .device = {.version = "1.10"}, .file = {.version = "1.07"}, .mode = Mode::kFullAutoDefault},
  {.name = "UpdateDeclined", .deviceType = 1,
   .device = {}, .file = {.version = "1.06"}, .mode = Mode::kOperator, .answers = {false},
   .exitCode = 4, .written = false, .questions = {"Continue ?"}, .lines = {"Restarting"}},
  {.name = "Type50OnVersion100WarnsOfSettingsLoss", .deviceType = 50,
   .device = {.type = 50, .version = "1.00"}, .file = {.type = 50, .version = "1.01"},
   .mode = Mode::kOperator, .answers = {true},
   .questions = {"Updating firmware will result in settings loss.  Continue ?"}},
  {.name = "LanguageChangeWithoutTestMode", .deviceType = 1,
   .device = {.language = 1}, .file = {.version = "1.06", .language = 2},
   .exitCode = 4, .written = false, .lines = {"", "Restarting"}, .word = kLanguage},
  {.name = "LanguageChangePermitted", .deviceType = 1,
   .device = {.language = 1}, .file = {.version = "1.06", .language = 2},
   .testMode = true, .permission = PermissionOutcome::kPermitted},
  {.name = "LanguageChangeRefused", .deviceType = 1,
   .device = {.language = 1}, .file = {.version = "1.06", .language = 2},
   .testMode = true, .exitCode = 4, .written = false, .word = kLanguage},
  {.name = "VersionOnlyDeviceDiffersByDescription", .deviceType = 1,
   .device = {.headerless = true}, .file = {.version = "1.06"}, .absent = {"Comparing"}},
  {.name = "VersionOnlyDeviceOfAnOldLoaderIsCompared", .deviceType = 1,
   .device = {.headerless = true}, .file = {.version = "1.06"}, .loaderVersion = 103,
   .lines = {"Comparing", "Erasing"}},
  {.name = "ModuleUpdateMissing", .deviceType = 40,
   .device = {.type = 40}, .file = {.type = 40, .version = "1.06"}, .loaderVersion = 108,
   .exitCode = 4, .written = false, .lines = {"Restarting"}, .absent = {"Erasing"},
   .word = "ISP module update missing"},
};
// clang-format on

void PrintTo(const DecisionCase& c, std::ostream* os) {
  *os << c.name;
}

class Decisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(Decisions, EndAsDecided) {
  const DecisionCase& c = GetParam();
  // Seeds 1 and 2 differ so that the file's image can be told from the device's.
  const Bytes deviceImage = ImageOf(c.device, 1);
  const Bytes fileImage = ImageOf(c.file, 2);
  devsim::DeviceSetup setup = devsim::integration::SetupFor(c.deviceType, kClass);
  setup.loader.flash = deviceImage;
  setup.loader.version = c.loaderVersion;
  std::vector<std::string> arguments;
  if (c.overwrite) arguments.push_back("OVERWRITE");
  RunRig rig(setup, {fileImage}, {}, arguments);
  if (c.testMode) rig.TestModeOn();
  if (c.mode != Mode::kOperator) rig.Auto();
  if (c.mode == Mode::kFullAutoDefault) rig.session.autoQuit = rig.session.autoDefault = true;
  rig.sim.op.answers.assign(c.answers.begin(), c.answers.end());
  // A program that does not name its device makes the load ask for it.
  if (c.file.headerless || c.overwrite) rig.sim.op.choices.push_back(c.file.type);
  // Stays empty if permission is never asked. The callback replaces the contents rather than
  // appending, so the size shows whether it was asked, not how often.
  std::vector<ProgramDescription> asked;
  rig.context.languagePermission = [&](const ProgramDescription& device, std::uint8_t,
                                       const ProgramDescription& file, std::uint8_t) {
    asked = {device, file};
    return c.permission;
  };

  OperatorPrepares(rig);
  rig.Run();

  // The two refusals by the operator end differently: "No" to the older-version question gives 3
  // in DowngradeNo, "No" to the plain "Continue ?" gives 4 in UpdateDeclined.
  EXPECT_EQ(rig.ExitCode(), c.exitCode);
  EXPECT_TRUE(rig.outcome.loaderReached);
  EXPECT_TRUE(
      FlashHolds(rig.Flash(), ClassInfo(kClass), c.written ? fileImage : deviceImage, deviceImage));
  std::vector<std::string> questions;
  for (const auto& q : rig.sim.op.questions) questions.push_back(q.text);
  EXPECT_EQ(questions, c.questions);
  EXPECT_TRUE(InOrder(rig.Lines(), c.lines));
  for (const auto& line : c.absent) EXPECT_FALSE(rig.HasLine(line)) << line;
  if (!c.word.empty()) {
    const auto words = rig.events.Words();
    EXPECT_NE(std::find(words.begin(), words.end(), c.word), words.end()) << c.word;
  }
  // Every case reaches the loader; the device is restarted with whatever it holds then.
  EXPECT_EQ(rig.WordsOf("Restarting"), std::vector<std::string>{"ok"});
  // Both conditions are needed for the 2. LanguageChangeWithoutTestMode has languages 1 and 2 but
  // no test mode, so 0 is expected; the overwrite row has test mode but no language, so 0 again.
  EXPECT_EQ(asked.size(), c.testMode && c.file.language ? 2u : 0u) << "permission asked";
  // A failed EXPECT_EQ does not end the test, so this guard keeps the indexing below from reading
  // an empty vector.
  if (asked.size() == 2) {
    // The description text begins with the version, and the table's versions are four characters
    // long, such as "1.05". Checking both entries also proves that device and file were not passed
    // in swapped order.
    EXPECT_EQ(asked[0].text.substr(0, 4), c.device.version);
    EXPECT_EQ(asked[1].text.substr(0, 4), c.file.version);
  }
}

// The row's name becomes part of the test name, so it must be unique in the table and consist only
// of letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Run, Decisions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
