// Faults of the device, the line and the port, one case per row: each run
// ends with the exit code of the stage it reached, reports 6 only when the
// flash holds the image, and in automation never goes past its bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/protocol_constants.h"
#include "testkit/run_rig.h"

namespace isp::runtest {
namespace {

constexpr std::uint8_t kKeypad = 1;
// A keypad whose loader stays at its entry speed (no fast word): it can be
// entered again while its loader still runs.
constexpr std::uint8_t kSlowKeypad = 9;

// Questions are compared with this text as a whole, while the retry question below is matched by
// its beginning only.
constexpr char kUnprotectRestart[] = "Programming must restart in order to unprotect device.";
constexpr char kTryAgain[] = "Error - try again ?";

// kAutoSaysYes: an automatic run whose questions the answering policy
// (--yes) answers Yes; kYesWithoutKeyword: the same policy on a run started
// without an automation keyword, where nobody answers either.
enum class Mode { kAuto, kFullAuto, kOperatorSaysYes, kAutoSaysYes, kYesWithoutKeyword };

// The defaults describe an automatic run that succeeds at the first entry, so a row names only
// what differs from that. The rows use designated initializers, which must follow the order of
// declaration: moving a field here means reordering the rows that name it.
struct FaultCase {
  const char* name;
  ImageClass imageClass = ImageClass::kA32;
  std::uint8_t type = kKeypad;
  Mode mode = Mode::kAuto;
  // The loader falls silent once it has accepted the commands sent before
  // this status line, and `silentOffset` more.
  const char* silentFrom = nullptr;
  // Counted in commands, not in bytes or blocks: 5 after "Programming" lets the loader accept five
  // more commands once that line has begun.
  int silentOffset = 0;
  // The port vanishes the same way.
  const char* vanishFrom = nullptr;
  int vanishOffset = 0;
  bool neverLeavesApplication = false;
  // A value above 0 also makes the test demand that the line really lost something; `corrupt`
  // works the same way for damaged bytes.
  double lose = 0;
  double corrupt = 0;
  // With 1 a later pass can still succeed, so that row expects 6. The rows with 1000 stay far
  // above the 3 write passes a run makes before giving up.
  int wrongSignaturePasses = 0;
  bool readProtected = false;
  std::optional<std::array<std::uint8_t, kOptionByteCount>> optionBytes{};
  // Setting this also switches on the check of the loader's registers after the run.
  std::optional<std::array<std::uint8_t, 3>> optionRegisters{};
  std::uint16_t loaderVersion = 106;
  // Once these are used up, `unscriptedAnswer` decides, which the test derives from the mode.
  std::vector<bool> answers{};  // the operator's first answers

  int exitCode = 6;
  // An empty list demands nothing, so rows with random line faults can leave open how often the
  // run asked.
  std::vector<std::string> questions{};  // asked at least these, in order
  // Compared exactly with the number of "Starting ISP mode" lines: a run that restarts to lift the
  // protection expects 2.
  int entries = 1;                       // times the run started the entry
  // Must equal a whole verdict; null skips the check.
  const char* gaveUp = nullptr;          // the verdict line naming a bound the run reached
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// Rows that add these to read protection expect the restart question and a second entry;
// C8ProtectionLiftedInOnePass leaves them out and expects one entry.
constexpr std::array<std::uint8_t, kOptionByteCount> kRaisedOptions = {0x01, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 3> kWrongRegisters = {0x00, 0x00, 0x00};
// Loaders before 2.00 report the first and the third register only.
constexpr std::array<std::uint8_t, 3> kWrongOuterRegisters = {0x00, 0xF8, 0x00};

// clang-format off
const FaultCase kCases[] = {
  {.name = "SilenceAtEntry", .neverLeavesApplication = true, .exitCode = 3, .entries = 1},
  {.name = "SilenceAtEntryFullAuto", .mode = Mode::kFullAuto, .neverLeavesApplication = true,
   .exitCode = 3},
  {.name = "SilenceAtVersion", .silentFrom = "ISP module version", .exitCode = 3},
  {.name = "SilenceAtDescription", .imageClass = ImageClass::kB24,
   .silentFrom = "ISP module version", .silentOffset = 1, .exitCode = 3},
  {.name = "SilenceAtErase", .silentFrom = "Erasing", .exitCode = 4, .questions = {kTryAgain}},
  {.name = "SilenceAtEraseAnsweredYes", .mode = Mode::kAutoSaysYes, .silentFrom = "Erasing",
   .exitCode = 4, .questions = {kTryAgain, kTryAgain, kTryAgain},
   .gaveUp = "Gave up after 3 Yes answers to \"Error - try again ?\""},
  {.name = "SilenceAtEraseYesWithoutKeyword", .mode = Mode::kYesWithoutKeyword,
   .silentFrom = "Erasing", .exitCode = 4, .questions = {kTryAgain, kTryAgain, kTryAgain},
   .gaveUp = "Gave up after 3 Yes answers to \"Error - try again ?\""},
  {.name = "SilenceAtBlankCheck", .silentFrom = "Blank checking", .silentOffset = 1,
   .exitCode = 4, .questions = {kTryAgain}},
  {.name = "SilenceAtABlockWrite", .silentFrom = "Programming", .silentOffset = 5,
   .exitCode = 4, .questions = {kTryAgain}},
  {.name = "SilenceAtVerification", .silentFrom = "Verifying", .silentOffset = 3,
   .exitCode = 4, .questions = {kTryAgain}},
  {.name = "SilenceAtRestart", .silentFrom = "Restarting", .exitCode = 4,
   .questions = {kTryAgain}},
  {.name = "PortVanishesWhileWriting", .vanishFrom = "Programming", .vanishOffset = 5,
   .exitCode = 4, .questions = {kTryAgain}},
  {.name = "LostBytesTheOperatorRetries", .mode = Mode::kOperatorSaysYes, .lose = 0.01},
  {.name = "CorruptedBytesTheOperatorRetries", .mode = Mode::kOperatorSaysYes, .corrupt = 0.01},
  {.name = "LostBytesInAutomation", .lose = 0.01, .exitCode = 4, .questions = {kTryAgain}},
  {.name = "CorruptedBytesInAutomation", .corrupt = 0.01, .exitCode = 4,
   .questions = {kTryAgain}},
  {.name = "C8ProtectionLiftedAndRunRestarted", .imageClass = ImageClass::kC8,
   .type = kSlowKeypad, .readProtected = true, .optionBytes = kRaisedOptions,
   .questions = {kUnprotectRestart}, .entries = 2},
  {.name = "C32ProtectionLiftedAndRunRestarted", .imageClass = ImageClass::kC32,
   .type = kSlowKeypad, .readProtected = true, .optionBytes = kRaisedOptions,
   .questions = {kUnprotectRestart}, .entries = 2},
  {.name = "C130ProtectionLiftedAndRunRestarted", .imageClass = ImageClass::kC130,
   .type = kSlowKeypad, .readProtected = true, .optionBytes = kRaisedOptions,
   .questions = {kUnprotectRestart}, .entries = 2},
  {.name = "C8ProtectionLiftedInOnePass", .imageClass = ImageClass::kC8,
   .type = kSlowKeypad, .readProtected = true},
  {.name = "WrongOptionRegistersB52", .imageClass = ImageClass::kB52,
   .optionRegisters = kWrongRegisters, .loaderVersion = 200},
  {.name = "WrongOptionRegistersB248OldLoader", .imageClass = ImageClass::kB248,
   .optionRegisters = kWrongOuterRegisters},
  {.name = "VerificationFailsOnce", .wrongSignaturePasses = 1},
  {.name = "VerificationAlwaysFails", .wrongSignaturePasses = 1000, .exitCode = 4,
   .gaveUp = "Gave up after 3 write passes"},
  {.name = "VerificationAlwaysFailsAnsweredYes", .mode = Mode::kAutoSaysYes,
   .wrongSignaturePasses = 1000, .exitCode = 4, .gaveUp = "Gave up after 3 write passes"},
  {.name = "VerificationAlwaysFailsYesWithoutKeyword", .mode = Mode::kYesWithoutKeyword,
   .wrongSignaturePasses = 1000, .exitCode = 4, .gaveUp = "Gave up after 3 write passes"},
  {.name = "VerificationAlwaysFailsTheOperatorStops", .mode = Mode::kOperatorSaysYes,
   .wrongSignaturePasses = 1000, .answers = {true, true, false}, .exitCode = 4,
   .questions = {"Continue ?", kTryAgain, kTryAgain}},
};
// clang-format on

devsim::DeviceSetup SetupOf(const FaultCase& c, const Bytes& flash) {
  // Silence and a vanishing port are not set here, because their command counts are known only
  // after a run without faults.
  devsim::DeviceSetup setup = devsim::integration::SetupFor(c.type, c.imageClass);
  setup.loader.flash = flash;
  setup.loader.version = c.loaderVersion;
  setup.loader.readProtected = c.readProtected;
  setup.loader.optionBytes = c.optionBytes;
  setup.loader.optionRegisters = c.optionRegisters;
  setup.loader.faults.wrongSignaturePasses = c.wrongSignaturePasses;
  setup.app.neverLeavesApplication = c.neverLeavesApplication;
  return setup;
}

// The commands the loader has accepted when each status line begins, in a
// run without faults.
std::map<std::string, int> CommandsAtEachStep(const FaultCase& c, const Bytes& flash,
                                              const Bytes& image) {
  // Only these two faults have to be cleared, as SetupOf carries no others and the rig below gets
  // no line faults. Protection, option bytes and loader version stay as in the row, since they can
  // change which commands are sent.
  FaultCase clean = c;
  clean.neverLeavesApplication = false;
  clean.wrongSignaturePasses = 0;
  RunRig rig(SetupOf(clean, flash), {image});
  // The counting run is automatic whatever the row's mode. Its counts fit the faulty run only as
  // long as both send the same commands up to the line in question.
  rig.Auto();
  std::map<std::string, int> counts;
  rig.events.onStep = [&](const std::string& step) {
    // emplace keeps the first count when a line begins again: "Erasing" seen at 12 and later at 40
    // commands stays 12, so the fault strikes in the first pass.
    counts.emplace(step, rig.Loader().AcceptedCommands());
  };
  OperatorPrepares(rig);
  rig.Run();
  // ASSERT_EQ would not compile here, because it returns without a value; a failure is recorded
  // and the counts are still returned.
  EXPECT_EQ(rig.ExitCode(), 6) << "the run without faults";
  return counts;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

// Rows with a silent loader or a vanishing port run twice: once without faults to learn the
// command counts, then with the fault placed by them. The checks after the second run apply to
// every row unless a condition on the row or its result limits them.
TEST_P(Faults, EndWithTheExitCodeOfTheStageReached) {
  const FaultCase& c = GetParam();
  const Bytes image = ProgramImage(c.imageClass, c.type, "1.06", 2);
  const Bytes flash = ProgramImage(c.imageClass, c.type, "1.05", 1);
  devsim::DeviceSetup setup = SetupOf(c, flash);
  devsim::LineFaults line;
  line.loseProbability = c.lose;
  line.corruptProbability = c.corrupt;
  if (c.silentFrom || c.vanishFrom) {
    const auto counts = CommandsAtEachStep(c, flash, image);
    if (c.silentFrom) {
      // Stops the test with the name of the line if it never began; `at` below would throw
      // instead.
      ASSERT_TRUE(counts.count(c.silentFrom)) << c.silentFrom;
      // If the loader had accepted 20 commands when "Programming" began, an offset of 5 makes it
      // fall silent after 25.
      setup.loader.faults.silentAfterCommands = counts.at(c.silentFrom) + c.silentOffset;
    }
    if (c.vanishFrom) {
      ASSERT_TRUE(counts.count(c.vanishFrom)) << c.vanishFrom;
      line.vanishAfterCommands = counts.at(c.vanishFrom) + c.vanishOffset;
    }
  }
  RunRig rig(setup, {image}, line);
  if (c.mode != Mode::kOperatorSaysYes && c.mode != Mode::kYesWithoutKeyword) rig.Auto();
  if (c.mode == Mode::kFullAuto) rig.session.autoQuit = true;
  rig.session.nobodyAnswers = c.mode == Mode::kAutoSaysYes || c.mode == Mode::kYesWithoutKeyword;
  // False for kAuto and kFullAuto, so a question without a scripted answer gets No there.
  rig.sim.op.unscriptedAnswer = c.mode == Mode::kOperatorSaysYes || rig.session.nobodyAnswers;
  rig.sim.op.answers.assign(c.answers.begin(), c.answers.end());

  OperatorPrepares(rig);
  // Taken after the operator's preparations, so that their time does not count towards the bound
  // below.
  const std::uint64_t started = rig.sim.clock.Now();
  rig.Run();

  EXPECT_EQ(rig.ExitCode(), c.exitCode);
  // Without this, a row whose random fault never struck could pass without having tested anything.
  if (c.lose > 0) {
    EXPECT_GT(rig.sim.port.Wire().Faults().Lost(), 0u);
  }
  if (c.corrupt > 0) {
    EXPECT_GT(rig.sim.port.Wire().Faults().Damaged(), 0u);
  }
  const ImageClassInfo& info = ClassInfo(c.imageClass);
  // Checked in both directions: a 6 needs the image in flash, and any other code forbids the
  // success verdict.
  if (rig.ExitCode() == 6) {
    EXPECT_TRUE(FlashHolds(rig.Flash(), info, image, flash)) << "6 without the image in flash";
  } else {
    const auto words = rig.events.Words();
    EXPECT_EQ(std::count(words.begin(), words.end(), "program successfully updated"), 0);
  }
  // The retry question of C-class loaders lists the replies after the question.
  std::vector<std::string> questions;
  for (const auto& q : rig.sim.op.questions) {
    questions.push_back(q.text.starts_with(kTryAgain) ? kTryAgain : q.text);
  }
  EXPECT_TRUE(InOrder(questions, c.questions));
  const auto lines = rig.Lines();
  EXPECT_EQ(Count(lines, "Starting ISP mode"), c.entries);
  // Lifting the protection is not enough: the loader must also end with the option bytes stored in
  // the image at its class's offset.
  if (c.readProtected) {
    EXPECT_FALSE(rig.Loader().ReadProtected());
    const std::uint8_t* wanted = image.data() + info.optionBytesOffset;
    EXPECT_TRUE(std::equal(wanted, wanted + kOptionByteCount, rig.Loader().OptionBytes().begin()));
  }
  if (c.optionRegisters) {
    // Any class other than kB52 is compared with the B248 values, so a row for a third class needs
    // its own choice here.
    const auto& needed = c.imageClass == ImageClass::kB52 ? protocol::kOptionRegistersB52
                                                          : protocol::kOptionRegistersB248;
    EXPECT_EQ(rig.Loader().OptionRegisters(), needed);
    EXPECT_EQ(rig.WordsOf("Option registers"), (std::vector<std::string>{"protected"}));
  }
  const auto words = rig.events.Words();
  if (c.gaveUp) {
    EXPECT_NE(std::find(words.begin(), words.end(), c.gaveUp), words.end()) << c.gaveUp;
  }
  // An operator who keeps saying Yes may prolong a run, so these bounds do not apply to that mode.
  if (c.mode != Mode::kOperatorSaysYes) {
    // The bounds of an unattended run.
    const RunLimits limits;
    if (rig.session.nobodyAnswers) {
      // The answers are limited for each write pass: with 3 answers and 3 passes, at most 9
      // questions. All questions count here, not only the retry ones.
      EXPECT_LE(static_cast<int>(questions.size()), limits.retryAnswers * limits.writePasses);
    }
    EXPECT_LE(Count(lines, "Erasing"), limits.writePasses);
    EXPECT_LE(Count(lines, "Verifying"), limits.writePasses * limits.comparePasses);
    EXPECT_LE(Count(lines, "Comparing"), limits.comparePasses);
    // Half an hour, 1,800,000 ms, on the simulated clock and not in real time.
    EXPECT_LT(rig.sim.clock.Now() - started, 30u * 60u * 1000u) << "virtual ms";
  }
  // Full automation must ask for the end even after a failed run, as its row with exit code 3
  // shows; no other mode may.
  EXPECT_EQ(rig.session.endRequested, c.mode == Mode::kFullAuto);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Run, Faults, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace isp::runtest
