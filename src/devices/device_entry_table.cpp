/*
 * Builds the table that tells, for each device type, how its loader is entered with restart mode
 * off and on, at which speeds application and loader talk, and which special steps the type needs.
 * Small builders fill rows for families of types, starting from Base; BuildTable calls them,
 * adjusts single fields and sorts the rows by code. The result is built once and searched by
 * halves. RestartForced and KeyPromptTimeout combine a row with the auto-quit setting, which the
 * table itself does not know.
 */
#include "devices/device_entry_table.h"

#include <algorithm>
#include <string>
#include <utility>

#include "devices/entry_constants.h"

namespace isp {

namespace {

using namespace entry;

constexpr std::string_view kPowerCycle = "Power off and next power on the device";
constexpr std::string_view kWaiting = "Waiting for ISP mode";
constexpr std::string_view kServiceFunctions2 =
    "Enter service mode and run service functions  11, 12, 13, 15  in this order";
constexpr std::string_view kServiceFunction244 = "Enter service mode and run service function 244";
constexpr std::string_view kServiceFunction09 = "Enter service mode and run service function 09";

// Loader line-speed words that follow the phrases.
constexpr std::uint16_t kWordB2 = 0xFFB2;
constexpr std::uint16_t kWordF3 = 0xFFF3;
constexpr std::uint16_t kWordEC = 0xFFEC;
constexpr std::uint16_t kWordD9 = 0xFFD9;
constexpr std::uint16_t kWordF6 = 0xFFF6;

constexpr FastSpeed kFastKeypad{0xFFF6, 38400_bps};
constexpr FastSpeed kFastPanel{0xFFF3, 57600_bps};
constexpr FastSpeed kFast7{0xFFD9, 9600_bps};
constexpr FastSpeed kFastGsm{0xDD0F, 57600_bps};

// Shared by types 49 and 92, which have the same first speed-up.
constexpr FirstSpeedUp kSpeedUp19200{"Setting up RS 19200 bps", {0x3A, 0x00, 0x1A}, 19200_bps};

// The last four bytes of block 127.
constexpr std::uint32_t kRandomTailAt = 16380;
constexpr std::string_view kModuleUpdateBelow = "109";
constexpr std::uint8_t kOwnVerifyRequest = 'C';
constexpr std::uint16_t kDrainAfterRestartMs = 400;  // about 200 ms of draining
constexpr std::string_view kSettingsLossVersion = "1.00";

// Waits and pauses, by what they wait for.
constexpr std::uint32_t kPromptWaitMs = 1200;     // the loader's prompt after an entry
constexpr std::uint32_t kServiceWaitMs = 180000;  // the operator runs the service functions
constexpr std::uint16_t kKeyWaitMs = 6000;  // the key group's limit on the loader's first answer
// Takes the place of kKeyWaitMs where a challenge has come before the key.
constexpr std::uint16_t kChallengeKeyWaitMs = 1200;
constexpr std::uint32_t kChallengeWait95Ms = 25000;  // type 95's challenge line
constexpr std::uint16_t kModemLinePauseMs = 125;     // after each modem line of type 11
constexpr std::uint16_t kRetryGapMs = 200;           // before the last byte of a retried phrase
constexpr std::uint16_t kBytePauseMs = 10;           // before each byte of type 46's phrase
constexpr std::uint16_t kWakeGapMs = 200;            // before the last byte of a wake pattern
constexpr std::uint16_t kFfRunGapMs = 50;            // the same after a run of 0xFF bytes
// The Ethernet modules' fill after the phrase: single 0xFF bytes, each after a drain.
constexpr int kEthernetFillCount = 30;
constexpr std::uint16_t kEthernetFillPauseMs = 50;

// The start of every row. Both columns hold NoEntry until a builder sets them, and fields a
// builder leaves alone keep their defaults, so a new field needs a default that suits all existing
// types.
DeviceEntry Base(std::uint8_t code) {
  DeviceEntry r{};
  r.code = code;
  r.off.args = NoEntry{};
  r.on.args = NoEntry{};
  r.forcedRestart = ForcedRestart::kNever;
  r.onInstruction = kWaiting;
  return r;
}

// The drains that the listen rows use.
const std::vector<std::uint16_t> kNoDrain;
// These vectors are set up during the program's static initialisation, while the table is built on
// its first use. The table must therefore not be asked for from another source file's static
// initialiser, which may run before they exist.
const std::vector<std::uint16_t> kDrainOneByte = {0};
const std::vector<std::uint16_t> kDrain100 = {100};
const std::vector<std::uint16_t> kDrain100ThenOneByte = {100, 0};

ListenEntry Listen(std::uint8_t divisor, const std::vector<std::uint16_t>& drains,
                   std::uint32_t waitMs) {
  return {divisor, drains, waitMs};
}

// The common case: wake first, no pauses, and an answer at the speed of the phrase. Types 10 and
// 46 take this entry and change single fields. A word of nullopt stands for a phrase without a
// word, as for types 63 and 64.
PhraseEntry Phrase(std::uint8_t divisor, ShortStr phrase, std::optional<std::uint16_t> word,
                   std::uint32_t waitMs = kPromptWaitMs) {
  return {.divisor = divisor,
          .phrase = std::move(phrase),
          .word = word,
          .wake = true,
          .gapMs = 0,
          .bytePauseMs = 0,
          .answerDivisor = divisor,
          .promptWaitMs = waitMs,
          .quietFailure = false};
}

// A phrase entry from the application; after a power cycle the loader prompts
// at the listen entry's speed.
DeviceEntry PhraseRow(std::uint8_t code, PhraseEntry off, ListenEntry on) {
  DeviceEntry r = Base(code);
  // The speeds are read here, before the entry is moved into the row below. Type 10 shows why
  // there are two: its application listens at 9600 bit/s, but its loader answers at 19200.
  r.appListen = {off.divisor};
  r.loaderDivisor = off.answerDivisor;
  r.restartDivisor = on.divisor;
  r.off.args = std::move(off);
  r.on.args = on;
  return r;
}

// The operator starts the loader from the device's service functions.
DeviceEntry ServiceRow(std::uint8_t code, ListenEntry off, ListenEntry on,
                       std::string_view instruction) {
  // No phrase is sent to the application, so appListen keeps its default; only the loader's speeds
  // in the two modes are set.
  DeviceEntry r = Base(code);
  r.loaderDivisor = off.divisor;
  r.restartDivisor = on.divisor;
  r.off.args = off;
  r.on.args = on;
  r.offInstruction = instruction;
  return r;
}

DeviceEntry SameBothModes(std::uint8_t code, EntryArgs args) {
  DeviceEntry r = Base(code);
  // The first column takes a copy and the second the original; in the other order the copy would
  // be made from an object already moved from.
  r.off.args = args;
  r.on.args = std::move(args);
  return r;
}

DeviceEntry EntryARow(std::uint8_t code, std::string_view phrase, std::uint8_t variant,
                      std::uint8_t listenDivisor) {
  // Types 29 and 37 show the two variants: 29 has variant 0 and talks to its loader at its own
  // 4800 bit/s, while 37 has variant 1 and goes from 9600 to 19200. After a restart both use
  // 19200.
  DeviceEntry r = SameBothModes(code, EntryAArgs{ShortStr(phrase), variant});
  r.appListen = {listenDivisor};
  // Variant 1 makes the loader answer at 19200 bit/s whatever the phrase's speed.
  r.loaderDivisor = variant == 1 ? 19200_bps : listenDivisor;
  r.restartDivisor = 19200_bps;
  r.fastSpeed = kFastGsm;
  r.serviceDivisor = listenDivisor;
  return r;
}

// The restart speed is stored twice, in the entry and in the row, and both come from the one
// parameter. The attempts keep the order in which the caller lists them.
DeviceEntry TableRow(std::uint8_t code, std::string_view phrase, std::uint8_t restartDivisor,
                     std::vector<TableAttempt> attempts, LineSpeed listen) {
  DeviceEntry r =
      SameBothModes(code, TableEntry{ShortStr(phrase), restartDivisor, std::move(attempts)});
  r.appListen = listen;
  r.loaderDivisor = listen.divisor;  // the answer is heard without parity at the same speed
  r.restartDivisor = restartDivisor;
  return r;
}

// The speeds of entry and row come from the same parameters, so they cannot drift apart. The
// request speed is not a parameter: all card types are set to listen at 4800 bit/s with parity
// 'E'.
DeviceEntry CardRow(std::uint8_t code, std::string_view request, std::string_view answer,
                    std::string_view altRequest, std::string_view altAnswer,
                    std::uint8_t restartDivisor, std::uint8_t loaderDivisor) {
  DeviceEntry r =
      SameBothModes(code, CardEntry{ShortStr(request), ShortStr(answer), ShortStr(altRequest),
                                    ShortStr(altAnswer), restartDivisor, loaderDivisor});
  r.appListen = {4800_bps, 'E'};
  r.loaderDivisor = loaderDivisor;
  r.restartDivisor = restartDivisor;
  r.cardDevice = true;
  return r;
}

// The three testers differ only in code and phrase; their speeds are fixed here.
DeviceEntry TesterRow(std::uint8_t code, std::string_view phrase) {
  DeviceEntry r = SameBothModes(code, TesterEntry{ShortStr(phrase)});
  r.appListen = {57600_bps};
  r.loaderDivisor = 57600_bps;
  r.restartDivisor = 19200_bps;
  return r;
}

// Gives both speed fields the same value. Type 51 fills its KeyEntry by hand because its two
// speeds differ, 19200 and 57600 bit/s.
KeyEntry Key(std::uint8_t divisor, std::uint16_t promptTimeoutMs) {
  return {divisor, divisor, false, false, promptTimeoutMs, false};
}

// A key agreed at q with neither wake pattern nor challenge before it. The limit does not change
// the stored 6000 ms; it tells KeyPromptTimeout when they apply.
KeyGroupEntry KeyStart(std::uint8_t q, KeyLimit limit) {
  return {KeyWake::kNone, 0, {}, 0, std::nullopt, Key(q, kKeyWaitMs), limit};
}

// The pattern goes out at wakeDivisor and the key is agreed at q: 1200 and 115200 bit/s for type
// 67. The limit is fixed, so the 6000 ms hold with and without auto-quit.
KeyGroupEntry Woken(KeyWake wake, std::uint8_t wakeDivisor, std::string_view pattern,
                    std::uint16_t gapMs, std::uint8_t q) {
  return {wake,         wakeDivisor,        ShortStr(pattern), gapMs,
          std::nullopt, Key(q, kKeyWaitMs), KeyLimit::kFixed};
}

// Here waitMs limits the challenge only. The key after it has its own 1200 ms, which also hold
// without auto-quit.
KeyGroupEntry Challenged(bool perCharacter, std::uint32_t waitMs) {
  KeyEntry key = Key(115200_bps, kChallengeKeyWaitMs);
  key.keepPort = true;
  return {KeyWake::kNone, 0, {}, 0, ChallengeArgs{perCharacter, waitMs}, key, KeyLimit::kFixed};
}

// A key-group device. In restart mode the loader is started by a power cycle
// and agrees its key at q; off, the given entry.
DeviceEntry KeyGroupRow(std::uint8_t code, KeyGroupEntry off, std::uint8_t q, LineSpeed listen) {
  DeviceEntry r = Base(code);
  // Must come before the move in the next line, which may leave the entry empty.
  r.loaderDivisor = off.key.exchangeDivisor;
  r.off.args = std::move(off);
  // The operator has to switch the power, so the 6000 ms limit applies only with auto-quit;
  // without it KeyPromptTimeout returns kUntimed.
  r.on.args = KeyStart(q, KeyLimit::kOnlyWithAutoQuit);
  r.appListen = listen;
  r.restartDivisor = q;
  r.onInstruction = kPowerCycle;
  return r;
}

// Types that are always entered by a power cycle: their off column is never
// used by the run and mirrors the rule the group gives them.
DeviceEntry PowerCycledRow(std::uint8_t code, std::uint8_t q, KeyLimit offLimit) {
  // Both columns agree the key at q without a wake pattern. The limit passed in reaches the off
  // column only: types 80 and 88 get kFixed there, yet their restart column is limited only with
  // auto-quit, like the others.
  DeviceEntry r = KeyGroupRow(code, KeyStart(q, offLimit), q, {});
  // Makes RestartForced true whatever the auto-quit setting, which is what keeps the off column
  // out of use.
  r.forcedRestart = ForcedRestart::kAlways;
  return r;
}

// The trailer is split high byte first, so 0xC900 becomes 0xC9, 0x00. WordLowFirst does the
// opposite.
TableAttempt Attempt(std::uint8_t divisor, char parity, std::uint16_t trailer) {
  return {divisor,
          parity,
          {static_cast<std::uint8_t>(trailer >> 8), static_cast<std::uint8_t>(trailer & 0xFF)}};
}

// Keypads entered by a phrase at 4800 bit/s; their loader prompts at 9600
// bit/s after a power cycle and may go faster.
DeviceEntry KeypadRow(std::uint8_t code, std::string_view phrase) {
  DeviceEntry r = PhraseRow(code, Phrase(4800_bps, ShortStr(phrase), kWordB2),
                            Listen(9600_bps, kDrain100ThenOneByte, kUntimed));
  r.fastSpeed = kFastKeypad;
  return r;
}

// The testers of one phrase that ends in their own type byte.
DeviceEntry TesterPhraseRow(std::uint8_t code) {
  // The code is added as a single byte, not as digits: 0x2F for type 47 and 0x30 for type 48.
  ShortStr phrase(kPhrase47);
  phrase += code;
  return PhraseRow(code, Phrase(19200_bps, phrase, kWordEC),
                   Listen(9600_bps, kDrainOneByte, kUntimed));
}

// A missed prompt ends the run quietly; the loader prompts at the phrase's speed.
DeviceEntry QuietPhraseRow(std::uint8_t code, std::string_view phrase, std::uint8_t divisor) {
  PhraseEntry entry = Phrase(divisor, ShortStr(phrase), kWordD9);
  entry.quietFailure = true;
  return PhraseRow(code, entry, Listen(divisor, kNoDrain, kUntimed));
}

// Modules whose phrase has no word; after a power cycle their loader agrees a key.
DeviceEntry KeyedModuleRow(std::uint8_t code, std::string_view phrase) {
  // The listen entry given here serves only to set restartDivisor to 115200; the key entry below
  // then takes its place in the restart column.
  DeviceEntry r = PhraseRow(code, Phrase(115200_bps, ShortStr(phrase), std::nullopt),
                            Listen(115200_bps, kNoDrain, kUntimed));
  r.on.args = KeyEntry{115200_bps, 115200_bps, false, false, kUntimed, false};
  r.onInstruction = kPowerCycle;
  return r;
}

// The phrase goes out in restart mode too, at another speed.
DeviceEntry RepeatedPhraseRow(std::uint8_t code, std::string_view phrase) {
  // As with the keyed modules, the listen entry only supplies the restart speed of 9600 bit/s
  // before the second phrase replaces it. That phrase must go out at the same 9600, or entry and
  // row would disagree.
  DeviceEntry r = PhraseRow(code, Phrase(4800_bps, ShortStr(phrase), kWordB2),
                            Listen(9600_bps, kDrain100, kUntimed));
  r.on.args = Phrase(9600_bps, ShortStr(phrase), kWordB2, kUntimed);
  return r;
}

// Panels whose loader the operator starts with service functions 11, 12, 13, 15.
DeviceEntry PanelServiceRow(std::uint8_t code) {
  // The operator has 180000 ms, three minutes, in both modes. The loader is heard at 38400 bit/s
  // with restart mode off and at 19200 with it on.
  DeviceEntry r = ServiceRow(code, Listen(38400_bps, kDrain100, kServiceWaitMs),
                             Listen(19200_bps, kDrain100, kServiceWaitMs), kServiceFunctions2);
  r.fastSpeed = kFastPanel;
  return r;
}

// Panel boards whose loader the operator starts with service function 244.
DeviceEntry BoardServiceRow(std::uint8_t code) {
  // Only the off column waits for the operator's service function and has the three-minute limit;
  // in restart mode the wait is untimed.
  return ServiceRow(code, Listen(9600_bps, kDrain100, kServiceWaitMs),
                    Listen(19200_bps, kDrain100, kUntimed), kServiceFunction244);
}

// Speed search; the application listens at one of the searched speeds.
DeviceEntry SpeedSearchRow(std::uint8_t code, std::string_view phrase, std::uint8_t listen) {
  // The parameter for the listening speed fills appListen only and does not shorten the search.
  // Types 3 and 8 carry the same five speeds, fastest first, though one listens at 4800 bit/s and
  // the other at 9600. The answer speed, 28800, is the loader's speed in both modes.
  DeviceEntry r =
      SameBothModes(code, SpeedSearchEntry{{19200_bps, 9600_bps, 4800_bps, 2400_bps, 1200_bps},
                                           ShortStr(phrase),
                                           kWordF3,
                                           28800_bps});
  r.appListen = {listen};
  r.loaderDivisor = 28800_bps;
  r.restartDivisor = 28800_bps;
  return r;
}

// The entry comes ready-made from the caller, while the row's speeds are fixed here. The 4800
// bit/s below repeat the speed that types 19 and 56 put in their entries, so a type with another
// speed needs both places changed.
DeviceEntry RetriedPhraseRow(std::uint8_t code, RetriedPhraseEntry off) {
  DeviceEntry r = Base(code);
  r.off.args = std::move(off);
  r.on.args = Listen(9600_bps, kNoDrain, kUntimed);
  r.appListen = {4800_bps};
  r.loaderDivisor = 4800_bps;
  r.restartDivisor = 9600_bps;
  return r;
}

// Loaders that speak through ASCII-hex frames, entered by a command.
DeviceEntry HexFrameRow(std::uint8_t code) {
  // The two modes differ only in the command of their entries; speed and wire form are the same.
  DeviceEntry r = Base(code);
  r.off.args = HexCommandEntry{57600_bps, ShortStr(kCommand24)};
  r.on.args = HexCommandEntry{57600_bps, {}};
  r.appListen = {57600_bps};
  r.loaderDivisor = 57600_bps;
  r.restartDivisor = 57600_bps;
  r.wireForm = WireForm::kHexFrame;
  return r;
}

DeviceEntry EthernetRow(std::uint8_t code, std::string_view phrase) {
  DeviceEntry r = SameBothModes(
      code, EthernetEntry{115200_bps, ShortStr(phrase), kEthernetFillCount, kEthernetFillPauseMs});
  r.appListen = {115200_bps};
  r.loaderDivisor = 115200_bps;
  r.restartDivisor = 115200_bps;
  return r;
}

// Only the off column is filled; the restart column keeps the NoEntry that Base gave it.
DeviceEntry UsbRow(std::uint8_t code, std::string_view frame) {
  DeviceEntry r = Base(code);
  r.off.args = UsbEntry{115200_bps, ShortStr(frame)};
  r.appListen = {115200_bps};
  r.loaderDivisor = 115200_bps;
  r.restartDivisor = 115200_bps;
  r.usbModule = true;
  return r;
}

// Panels whose loader the operator starts with service function 09; a text
// challenge precedes the key.
DeviceEntry ChallengeRow(std::uint8_t code, bool perCharacter, std::uint32_t waitMs) {
  // KeyGroupRow supplies the restart column, a plain key start after a power cycle, with its
  // instruction. With auto-quit RestartForced selects that column, since the service function of
  // the off column needs an operator.
  DeviceEntry r = KeyGroupRow(code, Challenged(perCharacter, waitMs), 115200_bps, {115200_bps});
  r.forcedRestart = ForcedRestart::kWithAutoQuit;
  r.offInstruction = kServiceFunction09;
  return r;
}

// A type behind the gateway: its channel and the preparation frame of each mode.
void BehindGateway(DeviceEntry& r, std::uint8_t channel, std::string_view offPrep,
                   std::string_view onPrep) {
  // Changes the row in place and leaves its entries alone, so it can follow any builder. The
  // preparation frames may differ between the modes, as for type 99, or be the same, as for types
  // 94 and 95.
  r.wireForm = WireForm::kGateway;
  r.gatewayChannel = channel;
  r.off.gatewayPrep = ShortStr(offPrep);
  r.on.gatewayPrep = ShortStr(onPrep);
}

// One row per type code, so that everything about a type is found in one place.
std::vector<DeviceEntry> BuildTable() {
  std::vector<DeviceEntry> t;
  // The reference returned points into the vector and is good only until the next call, which may
  // move all the rows. Each use below therefore finishes with its row before another is added.
  auto add = [&t](DeviceEntry r) -> DeviceEntry& { return t.emplace_back(std::move(r)); };

  add(KeypadRow(1, kPhrase1));
  add(KeypadRow(58, kPhrase58));
  add(PhraseRow(5, Phrase(19200_bps, ShortStr(kPhrase5), kWordEC),
                Listen(9600_bps, kDrainOneByte, kUntimed)));
  add(PhraseRow(9, Phrase(4800_bps, ShortStr(kPhrase9), kWordB2),
                Listen(9600_bps, kDrainOneByte, kUntimed)));
  add(PhraseRow(13, Phrase(19200_bps, ShortStr(kPhrase13), kWordD9),
                Listen(19200_bps, kDrainOneByte, kUntimed)));
  add(PhraseRow(18, Phrase(57600_bps, ShortStr(kPhrase18), kWordF3),
                Listen(19200_bps, kDrainOneByte, kUntimed)));
  add(PhraseRow(66, Phrase(38400_bps, ShortStr(kPhrase66), kWordF6),
                Listen(9600_bps, kDrain100ThenOneByte, kUntimed)));
  add(TesterPhraseRow(47));
  add(TesterPhraseRow(48));
  {
    PhraseEntry command = Phrase(9600_bps, ShortStr(kCommand10), std::nullopt);
    command.wake = false;
    // Set before PhraseRow is called, which takes loaderDivisor from it.
    command.answerDivisor = 19200_bps;
    add(PhraseRow(10, command, Listen(19200_bps, kDrainOneByte, kUntimed)));
  }
  {
    PhraseEntry bytewise = Phrase(38400_bps, ShortStr(kPhrase46), kWordF6);
    bytewise.wake = false;
    // Only this type has a pause before each byte of the phrase; the other phrase entries keep 0.
    bytewise.bytePauseMs = kBytePauseMs;
    add(PhraseRow(46, bytewise, Listen(9600_bps, kDrainOneByte, kUntimed)));
  }
  add(QuietPhraseRow(254, kPhrase254, 19200_bps));
  add(QuietPhraseRow(255, kPhrase255, 9600_bps));
  add(KeyedModuleRow(63, kPhrase63));
  add(KeyedModuleRow(64, kPhrase64));
  // With 128-byte blocks counted from 0, block 127 covers 16256 to 16383, so its last four bytes
  // start at 16380.
  add(RepeatedPhraseRow(6, kPhrase6)).randomTailAt = kRandomTailAt;
  add(RepeatedPhraseRow(57, kPhrase57)).randomTailAt = kRandomTailAt;

  add(PanelServiceRow(2));
  // Same entry as type 2; only the rule for a version-only difference is changed from the default.
  add(PanelServiceRow(45)).versionOnlyRule = VersionOnlyRule::kNever;
  add(BoardServiceRow(4));
  add(BoardServiceRow(44)).versionOnlyRule = VersionOnlyRule::kSameMajor;

  add(SpeedSearchRow(3, kPhrase3, 4800_bps));
  add(SpeedSearchRow(8, kPhrase8, 9600_bps));

  {
    DeviceEntry r = Base(7);
    // The only type with a handshake entry, so the row is written out here instead of in a
    // builder. The start and addend at the end belong to the check of the device's reply.
    r.off.args =
        HandshakeEntry{4800_bps, ShortStr(kGreeting7), ShortStr(kAnswer7), ShortStr(kReplyPrefix7),
                       kWordB2,  kReplyCheckStart7,    kReplyCheckAddend7};
    r.on.args = Listen(9600_bps, kDrainOneByte, kUntimed);
    r.appListen = {4800_bps};
    r.loaderDivisor = 4800_bps;
    r.restartDivisor = 9600_bps;
    r.fastSpeed = kFast7;
    add(r);
  }
  {
    DeviceEntry r = Base(11);
    // The first line has no carriage return, so a modem takes it together with the "ate0" that
    // follows. The second "ate0" then stands on a line of its own and turns the echo off. Each of
    // the three is followed by a 125 ms pause.
    r.off.args = ModemPhraseEntry{
        9600_bps, {"a", "ate0\r", "ate0\r"}, kModemLinePauseMs, ShortStr(kPhrase11), kWordB2};
    r.on.args = Listen(19200_bps, kDrainOneByte, kUntimed);
    r.appListen = {9600_bps};
    r.loaderDivisor = 9600_bps;
    r.restartDivisor = 19200_bps;
    r.fastSpeed = kFastPanel;
    add(r);
  }
  // Three phrases are listed for this type, the last of them the one type 9 uses. Type 56 has a
  // single phrase.
  add(RetriedPhraseRow(19, {4800_bps,
                            {ShortStr(kPhrase19), ShortStr(kPhrase19b), ShortStr(kPhrase9)},
                            kWordB2,
                            kRetryGapMs,
                            false}));
  add(RetriedPhraseRow(56, {4800_bps, {ShortStr(kPhrase56)}, kWordB2, kRetryGapMs, true}));

  // GSM modules: the application listens at one of 19200, 9600 and 4800 bit/s.
  add(EntryARow(12, kPhrase12, 0, 19200_bps));
  add(EntryARow(25, kPhrase25, 0, 9600_bps));
  add(EntryARow(26, kPhrase26, 0, 4800_bps));
  add(EntryARow(27, kPhrase27, 0, 19200_bps));
  add(EntryARow(28, kPhrase28, 0, 9600_bps));
  add(EntryARow(29, kPhrase29, 0, 4800_bps));
  add(EntryARow(30, kPhrase30, 0, 19200_bps));
  add(EntryARow(33, kPhrase33, 0, 9600_bps));
  add(EntryARow(34, kPhrase34, 0, 4800_bps));
  add(EntryARow(36, kPhrase36, 0, 19200_bps));
  {
    // The only GSM row of variant 1, so its loader is at 19200 bit/s although the application
    // listens at 9600. It also has a verify letter of its own.
    DeviceEntry& r = add(EntryARow(37, kPhrase37, 1, 9600_bps));
    r.writesEveryBlock = true;
    r.verifyLetter = kOwnVerifyRequest;
  }
  add(EntryARow(40, kPhrase40, 0, 19200_bps)).moduleUpdateBelow = kModuleUpdateBelow;
  add(EntryARow(41, kPhrase41, 0, 9600_bps));
  add(EntryARow(42, kPhrase42, 0, 4800_bps)).moduleUpdateBelow = kModuleUpdateBelow;
  add(EntryARow(61, kPhrase61, 0, 19200_bps));

  add(CardRow(14, kCardRequest14, kCardAnswer14, "", "", 19200_bps, 57600_bps)).showsCardAddress =
      true;
  {
    // The second request and answer are those of type 14, and replacesType names that type below;
    // the two belong together and must be changed together.
    DeviceEntry& r = add(CardRow(15, kCardRequest15, kCardAnswer15, kCardRequest14, kCardAnswer14,
                                 19200_bps, 57600_bps));
    r.showsCardAddress = true;
    r.replacesType = 14;
  }
  add(CardRow(16, kCardRequest16, kCardAnswer16, "", "", 9600_bps, 28800_bps)).showsCardAddress =
      true;
  add(CardRow(20, kCardRequest20, kCardAnswer20, "", "", 19200_bps, 57600_bps)).showsCardAddress =
      true;
  // Types 59 and 60 use 115200 bit/s for the loader in both modes and, unlike the other cards,
  // leave showsCardAddress at its default.
  add(CardRow(59, kCardRequest59, kCardAnswer59, "", "", 115200_bps, 115200_bps));
  add(CardRow(60, kCardRequest60, kCardAnswer60, "", "", 115200_bps, 115200_bps));

  add(TesterRow(17, kPhrase17));
  add(TesterRow(31, kPhrase31));
  add(TesterRow(32, kPhrase32));

  // Loaders listening at fixed speeds (ISPentryTable).
  {
    // Types 21 and 52 share speeds and trailer and differ in phrase and first speed-up: 6400 bit/s
    // here, 38400 there.
    DeviceEntry& r =
        add(TableRow(21, kPhrase21, 4800_bps, {Attempt(4800_bps, 'N', 0xDB00)}, {4800_bps}));
    r.firstSpeedUp = FirstSpeedUp{"Setting up RS 6400 bps", {0x3A, 0x00, 0x4E}, 6400_bps};
    r.drainAfterRestartMs = kDrainAfterRestartMs;
  }
  {
    DeviceEntry& r =
        add(TableRow(52, kPhrase52, 4800_bps, {Attempt(4800_bps, 'N', 0xDB00)}, {4800_bps}));
    r.firstSpeedUp = FirstSpeedUp{"Setting up RS 38400 bps", {0x3A, 0x00, 0x0D}, 38400_bps};
    r.drainAfterRestartMs = kDrainAfterRestartMs;
  }
  // The application and its loader are at 38400 bit/s, but after a restart the loader is at 4800;
  // type 23 is the same.
  add(TableRow(22, kPhrase22, 4800_bps, {Attempt(38400_bps, 'N', 0xC000)}, {38400_bps}))
      .drainAfterRestartMs = kDrainAfterRestartMs;
  add(TableRow(23, kPhrase23, 4800_bps, {Attempt(38400_bps, 'N', 0xC000)}, {38400_bps}))
      .drainAfterRestartMs = kDrainAfterRestartMs;
  add(TableRow(35, kPhrase35, 115200_bps, {Attempt(115200_bps, 'N', 0x9A0E)}, {115200_bps}));
  {
    // Two attempts, 4800 bit/s first. The application's own speed is that of the second, 19200,
    // and becomes the loader's speed in the row.
    DeviceEntry& r = add(TableRow(49, kPhrase49, 4800_bps,
                                  {Attempt(4800_bps, 'N', 0xDB00), Attempt(19200_bps, 'N', 0xC900)},
                                  {19200_bps}));
    r.firstSpeedUp = kSpeedUp19200;
    r.flashModeAroundWrite = true;
  }
  {
    // The mirror of type 49: 19200 bit/s first, then the 4800 at which the application listens,
    // all with parity 'E'. The loader's speed in the row is 4800.
    DeviceEntry& r = add(TableRow(92, kPhrase92, 4800_bps,
                                  {Attempt(19200_bps, 'E', 0xC900), Attempt(4800_bps, 'E', 0xDB00)},
                                  {4800_bps, 'E'}));
    r.firstSpeedUp = kSpeedUp19200;
    r.flashModeAroundWrite = true;
  }
  // The trailer has the value of kWordB2 but is split high byte first, to 0xFF, 0xB2.
  add(TableRow(65, kPhrase65, 19200_bps, {Attempt(9600_bps, 'N', 0xFFB2)}, {9600_bps}));
  add(TableRow(100, kPhrase100, 115200_bps, {Attempt(115200_bps, 'N', 0x0A2E)}, {115200_bps}));
  add(TableRow(102, kPhrase102, 115200_bps, {Attempt(115200_bps, 'N', 0x0A2E)}, {115200_bps}));
  add(TableRow(103, kPhrase103, 115200_bps, {Attempt(115200_bps, 'N', 0x9A0F)}, {115200_bps}));
  {
    DeviceEntry& r =
        add(TableRow(99, kPhrase99, 115200_bps, {Attempt(115200_bps, 'N', 0x9A0E)}, {115200_bps}));
    // The two modes have different preparation frames here, unlike the other gateway types.
    BehindGateway(r, 2, kGatewayPrep99, kGatewayPrep99Restart);
    r.directWiringAllowed = true;
  }

  add(HexFrameRow(24));
  add(HexFrameRow(86));

  add(EthernetRow(50, kPhrase50)).settingsLossVersion = kSettingsLossVersion;
  add(EthernetRow(62, kPhrase62));

  add(UsbRow(87, kUsbFrame87)).showsCableLines = true;
  add(UsbRow(96, kUsbFrame96));
  add(UsbRow(98, kUsbFrame98));

  {
    // Both columns hold a key entry with the same two speeds and differ only in two flags, so
    // KeyGroupRow does not fit. The power-cycle instruction belongs to the off column here; the
    // restart column keeps the waiting text from Base.
    DeviceEntry r = Base(51);
    r.off.args = KeyEntry{19200_bps, 57600_bps, false, false, kUntimed, false};
    r.on.args = KeyEntry{19200_bps, 57600_bps, true, false, kUntimed, true};
    r.loaderDivisor = 57600_bps;
    r.restartDivisor = 19200_bps;
    r.offInstruction = kPowerCycle;
    add(r);
  }

  // The key group.
  add(ChallengeRow(53, false, kUntimed));
  add(ChallengeRow(54, false, kUntimed));
  add(ChallengeRow(55, false, kUntimed));
  // The only challenge with a time limit, 25000 ms, and the only one handled per character; the
  // three panels above wait untimed.
  BehindGateway(add(ChallengeRow(95, true, kChallengeWait95Ms)), 3, kGatewayPrep95, kGatewayPrep95);
  add(KeyGroupRow(67, Woken(KeyWake::kFfPairs, 1200_bps, kPhrase67, kWakeGapMs, 115200_bps),
                  115200_bps, {1200_bps}));
  add(KeyGroupRow(89, Woken(KeyWake::kFfPairs, 1200_bps, kPhrase89, kWakeGapMs, 115200_bps),
                  115200_bps, {1200_bps}));
  // Types 76 to 79 share one wake pattern at 9600 bit/s. The first three then agree the key at
  // 115200; type 79 stays at 9600.
  add(KeyGroupRow(76, Woken(KeyWake::kFfRun, 9600_bps, kWakePattern76, kFfRunGapMs, 115200_bps),
                  115200_bps, {9600_bps}));
  add(KeyGroupRow(77, Woken(KeyWake::kFfRun, 9600_bps, kWakePattern76, kFfRunGapMs, 115200_bps),
                  115200_bps, {9600_bps}));
  add(KeyGroupRow(78, Woken(KeyWake::kFfRun, 9600_bps, kWakePattern76, kFfRunGapMs, 115200_bps),
                  115200_bps, {9600_bps}));
  add(KeyGroupRow(79, Woken(KeyWake::kFfRun, 9600_bps, kWakePattern76, kFfRunGapMs, 9600_bps),
                  9600_bps, {9600_bps}))
      .forcedRestart = ForcedRestart::kWithAutoQuit;
  // Wakes and agrees its key at 4800 bit/s like type 93, but then has a first speed-up to 115200.
  add(KeyGroupRow(90, Woken(KeyWake::kWakeBurst, 4800_bps, kPhrase90, kWakeGapMs, 4800_bps),
                  4800_bps, {4800_bps}))
      .firstSpeedUp = FirstSpeedUp{"Setting up RS 115200 bps", {0x3A, 0x0B, 0x08}, 115200_bps};
  add(KeyGroupRow(93, Woken(KeyWake::kWakeBurst, 4800_bps, kPhrase93, kWakeGapMs, 4800_bps),
                  4800_bps, {4800_bps}));
  add(KeyGroupRow(91, Woken(KeyWake::kFfPairs, 9600_bps, kWakePattern91, kWakeGapMs, 9600_bps),
                  9600_bps, {9600_bps}));
  {
    DeviceEntry& r =
        add(KeyGroupRow(94, Woken(KeyWake::kFfPairs, 0, kWakePattern91, kWakeGapMs, 115200_bps),
                        115200_bps, {115200_bps}));
    // Both modes use the same preparation frame on channel 1, and the type may also be wired
    // directly.
    BehindGateway(r, 1, kGatewayPrep94, kGatewayPrep94);
    r.directWiringAllowed = true;
  }
  add(PowerCycledRow(68, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(69, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(70, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(71, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(72, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(73, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(74, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(75, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(80, 115200_bps, KeyLimit::kFixed));
  add(PowerCycledRow(88, 115200_bps, KeyLimit::kFixed));
  add(PowerCycledRow(83, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(84, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(85, 115200_bps, KeyLimit::kOnlyWithAutoQuit));
  // The speed given is that of the key exchange after the power cycle; these three use 4800 bit/s
  // where the rows above use 115200.
  add(PowerCycledRow(81, 4800_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(82, 4800_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(97, 4800_bps, KeyLimit::kOnlyWithAutoQuit));
  add(PowerCycledRow(101, 9600_bps, KeyLimit::kOnlyWithAutoQuit));

  // The rows above are grouped by way of entry, so the order that FindDeviceEntry needs is made
  // here. Codes must be unique: with two rows of one code it would be unspecified which one is
  // found.
  std::sort(t.begin(), t.end(),
            [](const DeviceEntry& a, const DeviceEntry& b) { return a.code < b.code; });
  return t;
}

}  // namespace

const std::vector<DeviceEntry>& DeviceEntryTable() {
  // Built on the first call and not changed afterwards, so references and pointers to its rows
  // stay valid until the program ends.
  static const std::vector<DeviceEntry> table = BuildTable();
  return table;
}

const DeviceEntry* FindDeviceEntry(std::uint8_t code) {
  const auto& table = DeviceEntryTable();
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const DeviceEntry& r, std::uint8_t c) { return r.code < c; });
  // For a code in a gap the search stops at the next higher type: 38 stops at 40, and the
  // comparison makes the result nullptr.
  return it != table.end() && it->code == code ? &*it : nullptr;
}

// For callers that want a row in any case. Unknown codes share one empty row, so a caller that
// must tell them from known types uses FindDeviceEntry.
const DeviceEntry& DeviceEntryOrEmpty(std::uint8_t code) {
  static const DeviceEntry kEmpty{};  // both columns hold NoEntry
  const DeviceEntry* row = FindDeviceEntry(code);
  return row != nullptr ? *row : kEmpty;
}

// Type 68 gives true with either setting, type 79 only with auto-quit, and a row left at the
// kNever from Base gives false.
bool RestartForced(const DeviceEntry& row, bool autoQuit) {
  return row.forcedRestart == ForcedRestart::kAlways ||
         (row.forcedRestart == ForcedRestart::kWithAutoQuit && autoQuit);
}

// A plain key start has 6000 ms stored: with kOnlyWithAutoQuit they count only when auto-quit is
// on, with kFixed in both cases. The stored value alone does not show whether it applies, so it
// should be read through this function.
std::uint16_t KeyPromptTimeout(const KeyGroupEntry& args, bool autoQuit) {
  if (args.limit == KeyLimit::kOnlyWithAutoQuit && !autoQuit) return kUntimed;
  return args.key.promptTimeoutMs;
}

// 0xFFB2 becomes the bytes 0xB2, 0xFF.
ShortStr WordLowFirst(std::uint16_t word) {
  return ShortStr{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

}  // namespace isp
