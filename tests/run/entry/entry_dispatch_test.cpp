// The entry step against simulated devices on the virtual clock: the status
// lines it reports, the words it leaves for the run, and how each kind of
// failure ends the run.
#include "run/entry/entry_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devices/device_entry_table.h"
#include "devices/entry_constants.h"
#include "testkit/integration_rig.h"
#include "testkit/recording_events.h"

namespace isp {
namespace {

using devsim::DeviceSetup;
using devsim::integration::OperatorPrepares;
using devsim::integration::SetupFor;
using devsim::integration::SimulatedRig;

constexpr std::uint64_t kMinute = 60000;
constexpr char kStarting[] = "Starting ISP mode";
// The first pacing slice of a wait may count up to this much of the time
// that passed before the wait was armed.
constexpr std::uint64_t kFirstSliceMs = 180;

// The loader classes go round, so that the cases meet several families.
ImageClass ClassOf(std::uint8_t code) {
  const auto& classes = AllImageClasses();
  return classes[code % classes.size()].id;
}

struct Entered {
  EntryResult result;
  std::uint64_t elapsed = 0;
};

// The entry step as the run calls it: the port open at 115200 bit/s and the
// operator's instruction on the panel. Stop is pressed after `stopAfter`.
Entered Enter(SimulatedRig& rig, testkit::RecordingEvents& events, const EntryContext& context,
              std::uint64_t stopAfter = 30 * kMinute) {
  const std::uint64_t start = rig.clock.Now();
  rig.clock.At(start + stopAfter, [&] { rig.link.control().Stop(); });
  rig.line.RSinit(1, 'N');
  events.StepBegun(StepKind::kEntry, kStarting);
  Entered entered;
  entered.result = EnterIspMode(rig.link, events, context);
  entered.elapsed = rig.clock.Now() - start;
  return entered;
}

// A status line by its text and the word it ends with ("" for none).
struct Line {
  std::string text;
  std::string word;
  friend bool operator==(const Line&, const Line&) = default;
};
void PrintTo(const Line& line, std::ostream* os) {
  *os << '"' << line.text << "\" [" << line.word << ']';
}

std::vector<Line> Panel(const testkit::RecordingEvents& events) {
  std::vector<Line> lines;
  for (const auto& l : events.lines)
    lines.push_back({l.text, l.words.empty() ? "" : l.words.back()});
  return lines;
}

using Tweak = std::function<void(DeviceSetup&)>;

Tweak CardAt(std::uint8_t address) {
  return [address](DeviceSetup& s) { s.app.cardAddress = address; };
}
Tweak NeverPrompts() {
  return [](DeviceSetup& s) { s.app.loaderNeverPrompts = true; };
}
Tweak ListensAt(std::uint8_t divisor) {
  return [divisor](DeviceSetup& s) { s.app.listenDivisor = divisor; };
}

struct ReadyCase {
  std::string name;
  std::uint8_t type;
  bool restart;
  Tweak tweak;
  std::uint8_t cardAddress;
  std::vector<Line> lines;
  std::optional<std::uint16_t> entryWord;
};

TEST(EntryDispatch, ReadyLinesAndTheWordsLeftForTheRun) {
  constexpr std::uint8_t kScan = EntryState::kEveryCardAddress;
  const std::vector<Line> ok = {{kStarting, "ok"}};
  const std::vector<Line> card3 = {{kStarting, "ok #3"}};
  const std::vector<Line> hexLines = {{kStarting, ""}, {"sent", ""}, {"recd = 63 =", "ok"}};
  const std::vector<Line> usbLines = {
      {kStarting, "ok"}, {"Unplug the USB cable", "ok"}, {"Plug the USB cable", "ok"}};
  const std::vector<Line> nothingShown = {{kStarting, ""}};
  const auto none = std::nullopt;
  // clang-format off
  const std::vector<ReadyCase> cases = {
    // name                                   type restart tweak          card   lines         entry word
    {"phrase entry",                          1,   false,  nullptr,       kScan, ok,           0xFFB2},
    {"handshake",                             7,   false,  nullptr,       kScan, ok,           0xFFB2},
    {"board that prompts after its one try",  56,  false,  nullptr,       kScan, ok,           0xFFB2},
    {"board that never prompts",              56,  false,  NeverPrompts(), kScan, ok,          0xFFB2},
    {"speed search at 4800 bit/s",            3,   false,  ListensAt(24), kScan, ok,           0xFFF3},
    {"GSM module at 9600 bit/s",              25,  false,  nullptr,       kScan, ok,           entry::kEntryASecondWord},
    {"table at its second speed",             49,  false,  ListensAt(6),  kScan, ok,           0xC900},
    {"card found by the scan",                15,  false,  CardAt(3),     kScan, card3,        none},
    {"card at the chosen address",            15,  false,  CardAt(3),     3,     card3,        none},
    {"card type that shows no address",       59,  false,  CardAt(2),     kScan, ok,           none},
    {"card in restart mode",                  14,  true,   CardAt(3),     kScan, ok,           none},
    {"hex-framed entry",                      24,  false,  nullptr,       kScan, hexLines,     none},
    {"hex-framed entry in restart mode",      86,  true,   nullptr,       kScan, hexLines,     none},
    {"USB module with the cable lines",       87,  false,  nullptr,       kScan, usbLines,     none},
    {"USB module without them",               96,  false,  nullptr,       kScan, ok,           none},
    {"USB module in restart mode",            98,  true,   nullptr,       kScan, nothingShown, none},
    {"text challenge",                        53,  false,  nullptr,       kScan, ok,           none},
    {"text challenge through the gateway",    95,  false,  nullptr,       kScan, ok,           none},
    {"key group woken by a run of 0xFF",      76,  false,  nullptr,       kScan, ok,           none},
  };
  // clang-format on
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSetup setup = SetupFor(c.type, ClassOf(c.type));
    if (c.tweak) c.tweak(setup);
    SimulatedRig rig(setup);
    OperatorPrepares(rig, c.restart);
    testkit::RecordingEvents events;
    const Entered e = Enter(rig, events, {.restartMode = c.restart, .cardAddress = c.cardAddress});

    EXPECT_EQ(e.result.outcome, EntryOutcome::kReady);
    EXPECT_TRUE(e.result.Contact());
    EXPECT_TRUE(rig.device.LoaderRunning());
    EXPECT_EQ(rig.device.Loader().CipherState(), rig.link.cipher.state);
    EXPECT_EQ(Panel(events), c.lines);
    if (c.entryWord) {
      EXPECT_EQ(e.result.state.entryWord, *c.entryWord);
    }
  }
}

// How the operator and the device behave in a failure case.
enum class Scene : std::uint8_t {
  kSilentOperator,  // nobody switches the device or runs a service function
  kOperatorActs,    // the operator does what the instruction says
  kStaysInApp,      // the operator acts, but the application never hands over
  kDeadLine,        // the operator acts, but every character is lost on the way
};

struct FailCase {
  std::string name;
  std::uint8_t type;
  bool restart;
  Scene scene;
  EntryContext context;
  std::uint64_t stopAfter;
  EntryOutcome outcome;
  std::uint64_t atLeastMs;
  bool stopped;
  Tweak tweak = nullptr;
};

// Whether a failure ends the application under AutoQuit (kFailed) or only
// the run (kEndedQuietly), and that every wait ends: on its own time-out, at
// the limit of an unattended run, or when the operator presses Stop.
TEST(EntryDispatch, FailuresEndTheRunAsTheirKindRequires) {
  using enum EntryOutcome;
  using enum Scene;
  constexpr std::uint64_t kNever = 30 * kMinute;
  constexpr std::uint64_t kLimit = EntryContext::kDefaultOpenWaitLimitMs;
  const EntryContext unattended{.unattended = true};
  const EntryContext fullAuto{.autoQuit = true};
  const EntryContext fixedCard{.unattended = true, .cardAddress = 5};
  const Tweak longAbsence = [](DeviceSetup& s) { s.app.usbAbsentMs = 2 * kMinute; };
  // clang-format off
  const std::vector<FailCase> cases = {
    // name                                       type restart scene            context     stop after    outcome        at least     stopped
    {"speed search unanswered at every speed",    3,   false,  kStaysInApp,     {},         kNever,       kEndedQuietly, 5000,        false},
    {"handshake unanswered",                      7,   false,  kDeadLine,       {},         kNever,       kEndedQuietly, 1200,        false},
    {"handshake answered, no prompt",             7,   false,  kStaysInApp,     {},         kNever,       kFailed,       1200,        false},
    {"type 254 unanswered",                       254, false,  kStaysInApp,     {},         kNever,       kEndedQuietly, 1200,        false},
    {"type 254 after a power cycle that never comes", 254, true, kSilentOperator, unattended, kNever,   kFailed,       kLimit,      false},
    {"stop during the first of three tries",      19,  false,  kOperatorActs,   {},         500,          kEndedQuietly, 500,         true},
    {"three tries unanswered",                    19,  false,  kStaysInApp,     {},         kNever,       kFailed,       3000,        false},
    {"first try unanswered, no ready text",       56,  false,  kStaysInApp,     {},         kNever,       kFailed,       1200,        false},
    {"phrase unanswered",                         1,   false,  kStaysInApp,     {},         kNever,       kFailed,       1200,        false},
    {"six GSM attempts unanswered",               12,  false,  kStaysInApp,     {},         kNever,       kFailed,       6000,        false},
    {"USB module that stays in its application",  87,  false,  kStaysInApp,     {},         kNever,       kFailed,       1200,        false},
    {"USB module that does not come back",        87,  false,  kOperatorActs,   {},         kNever,       kEndedQuietly, 58000,       false, longAbsence},
    {"service functions never run",               2,   false,  kSilentOperator, {},         kNever,       kFailed,       180000,      false},
    {"power cycle that never comes, unattended",  1,   true,   kSilentOperator, unattended, kNever,       kFailed,       kLimit,      false},
    {"power cycle that never comes, operator",    1,   true,   kSilentOperator, {},         20 * kMinute, kFailed,       20 * kMinute, true},
    {"challenge that never comes, unattended",    53,  false,  kSilentOperator, unattended, kNever,       kFailed,       kLimit,      false},
    {"fixed card address nobody answers",         14,  false,  kOperatorActs,   fixedCard,  kNever,       kFailed,       kLimit,      false, CardAt(3)},
    {"key loader silent under FULLAUTO",          81,  true,   kSilentOperator, fullAuto,   kNever,       kFailed,       6000,        false},
    {"key loader silent, unattended",             81,  true,   kSilentOperator, unattended, kNever,       kFailed,       kLimit,      false},
  };
  // clang-format on
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceSetup setup = SetupFor(c.type, ClassOf(c.type));
    setup.app.neverLeavesApplication = c.scene == kStaysInApp;
    if (c.tweak) c.tweak(setup);
    devsim::LineFaults faults;
    if (c.scene == kDeadLine) faults.loseProbability = 1;
    SimulatedRig rig(setup, faults);
    if (c.scene != kSilentOperator) OperatorPrepares(rig, c.restart);
    EntryContext context = c.context;
    context.restartMode = c.restart;
    testkit::RecordingEvents events;
    const Entered e = Enter(rig, events, context, c.stopAfter);

    EXPECT_EQ(e.result.outcome, c.outcome);
    EXPECT_FALSE(e.result.Contact());
    EXPECT_GE(e.elapsed + kFirstSliceMs, c.atLeastMs);
    EXPECT_EQ(rig.link.control().Stopped(), c.stopped);
  }
}

}  // namespace
}  // namespace isp
