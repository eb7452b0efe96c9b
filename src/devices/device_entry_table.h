#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "common/short_string.h"
#include "devices/line_speed.h"

// How each device type is brought into ISP mode: one row per catalogue code
// with the entry method and its arguments for restart mode off and on, the
// speeds its application and its loader talk at, and the later speed steps.
// The run's entry dispatch and the device simulator read the same rows.
namespace isp {

// A prompt wait of this length has no time limit.
inline constexpr std::uint32_t kUntimed = 0;
// Pause after a gateway preparation frame.
inline constexpr std::uint16_t kGatewayPrepPauseMs = 125;

// The tool sends nothing: the ready exchange follows at once.
struct NoEntry {};

// Open the port, drain, wait for the prompt. Nothing is sent: the operator
// starts the loader (service functions, a power cycle).
struct ListenEntry {
  std::uint8_t divisor;
  // The drains after opening, in order: 100 ms, 0 (at most one waiting byte)
  // or both; none at all for some rows.
  std::vector<std::uint16_t> drainsMs;
  std::uint32_t promptWaitMs;
};

// Open the port, drain 100 ms, optional wake burst, then the phrase and the
// optional entry word (low byte first), with an optional gap before the last
// byte; then the prompt wait at answerDivisor. Entry commands sent without a
// wake burst use it too.
struct PhraseEntry {
  std::uint8_t divisor;
  ShortStr phrase;
  std::optional<std::uint16_t> word;
  bool wake;
  std::uint16_t gapMs;
  std::uint16_t bytePauseMs;  // > 0: each byte sent alone, after a pause this long
  std::uint8_t answerDivisor;
  std::uint32_t promptWaitMs;
  bool quietFailure;  // a missed prompt ends the run without ending the application
};

// The phrase and word at each divisor in turn; after each, one byte is
// awaited at answerDivisor for 1200 ms.
struct SpeedSearchEntry {
  std::vector<std::uint8_t> divisors;
  ShortStr phrase;
  std::uint16_t word;
  std::uint8_t answerDivisor;
};

// Greeting, the device's answer, then the reply: prefix, word (low byte
// first) and a check byte over reply bytes 8 down to 2 (rol, + addend, + byte).
struct HandshakeEntry {
  std::uint8_t divisor;
  ShortStr greeting;
  ShortStr answer;
  ShortStr replyPrefix;
  std::uint16_t word;
  std::uint8_t checkStart;
  std::uint8_t checkAddend;
};

// Modem lines, each followed by a pause, then a drain of 1 ms and the phrase entry.
struct ModemPhraseEntry {
  std::uint8_t divisor;
  std::vector<ShortStr> modemLines;
  std::uint16_t linePauseMs;
  ShortStr phrase;
  std::uint16_t word;
};

// Up to one try per phrase, the later ones only when the one before brought
// no prompt; all with the same word and gap.
struct RetriedPhraseEntry {
  std::uint8_t divisor;
  std::vector<ShortStr> phrases;
  std::uint16_t word;
  std::uint16_t gapMs;
  bool readyWithoutPrompt;  // the ready exchange follows the first try even without a prompt
};

// An entry command in a hex frame; an empty command sends nothing.
struct HexCommandEntry {
  std::uint8_t divisor;
  ShortStr command;
};

// The phrase, then fillCount single 0xFF bytes, each after a drain of
// fillPauseMs. No prompt wait.
struct EthernetEntry {
  std::uint8_t divisor;
  ShortStr phrase;
  int fillCount;
  std::uint16_t fillPauseMs;
};

// The USB entry frame. No prompt wait; the re-plug follows the ready exchange.
struct UsbEntry {
  std::uint8_t divisor;
  ShortStr frame;
};

// ISPentryA(phrase, variant).
struct EntryAArgs {
  ShortStr phrase;
  std::uint8_t variant;
};

// One attempt of ISPentryTable: the trailer bytes follow the phrase in this order.
struct TableAttempt {
  std::uint8_t divisor;
  char parity;
  std::array<std::uint8_t, 2> trailer;
  // EntryWord of the attempt: first trailer byte * 256 + second.
  std::uint16_t Word() const { return static_cast<std::uint16_t>(trailer[0] << 8 | trailer[1]); }
};

// ISPentryTable(phrase, restartDivisor, divisors, parities, trailerPairs).
struct TableEntry {
  ShortStr phrase;
  std::uint8_t restartDivisor;
  std::vector<TableAttempt> attempts;
};

// ISPentryTester(phrase).
struct TesterEntry {
  ShortStr phrase;
};

// ISPentryCard(request, answer, altRequest, altAnswer, restartDivisor, loaderDivisor).
struct CardEntry {
  ShortStr request;
  ShortStr answer;
  ShortStr altRequest;  // may be empty
  ShortStr altAnswer;
  std::uint8_t restartDivisor;
  std::uint8_t loaderDivisor;
};

// ISPentryKey(skipDivisor, exchangeDivisor, skipExchange, keepPort, promptTimeout, untimedFinal).
struct KeyEntry {
  std::uint8_t skipDivisor;
  std::uint8_t exchangeDivisor;
  bool skipExchange;
  bool keepPort;
  std::uint16_t promptTimeoutMs;  // kUntimed: no limit
  bool untimedFinal;
};

// How a key-group device is woken before its loader starts (restart mode off).
enum class KeyWake : std::uint8_t {
  kNone,
  kFfRun,      // 256 single 0xFF bytes with drains, then the pattern with its gap (76 to 79)
  kFfPairs,    // twice 0xFF and a 60 ms drain, then the pattern with its gap (67, 89, 91, 94)
  kWakeBurst,  // wake burst, then the pattern with its gap (90, 93)
};

// Where the key exchange's wait for the loader's prompts gets its limit.
enum class KeyLimit : std::uint8_t {
  kFixed,             // always key.promptTimeoutMs
  kOnlyWithAutoQuit,  // key.promptTimeoutMs under AutoQuit, otherwise no limit
};

// The text challenge that precedes the key exchange of types 53 to 55 and 95.
struct ChallengeArgs {
  bool perCharacter;     // answer sent one character at a time behind the type-95 prefix
  std::uint32_t waitMs;  // for the challenge line; kUntimed: no limit
};

// The key group: optional wake, optional challenge, then ISPentryKey.
struct KeyGroupEntry {
  KeyWake wake;
  std::uint8_t wakeDivisor;  // 0: the port stays as it is
  ShortStr wakePattern;
  std::uint16_t wakeGapMs;
  std::optional<ChallengeArgs> challenge;
  KeyEntry key;
  KeyLimit limit;
};

// The methods in the order of the alternatives of EntryArgs.
enum class EntryMethod : std::uint8_t {
  kNone,
  kListen,
  kPhrase,
  kSpeedSearch,
  kHandshake,
  kModemPhrase,
  kRetriedPhrase,
  kHexCommand,
  kEthernet,
  kUsb,
  kEntryA,
  kEntryTable,
  kEntryTester,
  kEntryCard,
  kEntryKey,
  kKeyGroup,
};

using EntryArgs =
    std::variant<NoEntry, ListenEntry, PhraseEntry, SpeedSearchEntry, HandshakeEntry,
                 ModemPhraseEntry, RetriedPhraseEntry, HexCommandEntry, EthernetEntry, UsbEntry,
                 EntryAArgs, TableEntry, TesterEntry, CardEntry, KeyEntry, KeyGroupEntry>;

// The entry of one restart mode.
struct EntryStep {
  // Body of a channel-0 gateway frame sent unwrapped at 115200 bit/s before
  // the entry, followed by kGatewayPrepPauseMs; empty: none.
  ShortStr gatewayPrep;
  EntryArgs args;

  EntryMethod Method() const { return static_cast<EntryMethod>(args.index()); }
};

// Step 1 of the identification: the first speed-up command and its new divisor.
struct FirstSpeedUp {
  std::string_view line;
  std::array<std::uint8_t, 3> command;
  std::uint8_t divisor;
};

// The fast word sent with ":" once the loader is version 1.06 or later.
struct FastSpeed {
  std::uint16_t word;
  std::uint8_t divisor;
};

enum class ForcedRestart : std::uint8_t { kNever, kAlways, kWithAutoQuit };

// How bytes travel to and from a device type: as they are, wrapped in ASCII-hex
// frames, or inside the frames of a gateway that serves several channels.
enum class WireForm : std::uint8_t { kRaw, kHexFrame, kGateway };

// How a program of a type meets a program description that names only a
// version, on either side of the comparison.
enum class VersionOnlyRule : std::uint8_t {
  kAny,        // nothing of its own
  kSameMajor,  // another major version is other hardware: a conflict
  kNever,      // always another device: a conflict
};

struct DeviceEntry {
  std::uint8_t code;
  EntryStep off;  // restart mode off
  EntryStep on;   // restart mode on
  // Where the application listens for its entry; divisor 0: it hears nothing
  // on the line (the operator starts the loader, or only a power cycle does).
  LineSpeed appListen;
  std::uint8_t loaderDivisor;   // the loader's speed after an entry from the application
  std::uint8_t restartDivisor;  // the loader's speed after the device is switched on
  std::optional<FirstSpeedUp> firstSpeedUp;
  std::optional<FastSpeed> fastSpeed;
  ForcedRestart forcedRestart;
  std::string_view offInstruction;  // shown before "Starting ISP mode"; may be empty
  std::string_view onInstruction;
  bool usbModule;
  bool cardDevice;
  std::uint8_t gatewayChannel;  // channel byte of the gateway frames; 0: no gateway
  // Where the application answers the service protocol that restores its
  // default settings; 0: the type has none.
  std::uint8_t serviceDivisor;

  // How the link reaches its loader; a gateway type names its gatewayChannel.
  WireForm wireForm = WireForm::kRaw;
  // A gateway type that may also be wired straight to the port (offered in test mode).
  bool directWiringAllowed = false;
  // Image offset of four random bytes that every run puts into the program,
  // so that the block holding them differs from the device until it is written.
  std::optional<std::uint32_t> randomTailAt;
  bool showsCardAddress = false;  // the ready line names the card address that answered
  bool showsCableLines = false;   // the USB re-plug asks the operator to unplug and plug the cable
  // Loader version, three digits, below which the ISP-module update is
  // written before the program; empty: the type has none.
  std::string_view moduleUpdateBelow;
  // The flash is switched into a mode of its own around the erase and back
  // after the programming.
  bool flashModeAroundWrite = false;
  bool writesEveryBlock = false;  // every block is written, erased or not
  // The block request of the verification where the loader has one of its
  // own; 0: the signature request of the comparison.
  std::uint8_t verifyLetter = 0;
  // Countdown of the drain of what the device still sends after the restart
  // command (it ends at the floor of the wait); 0: no drain.
  std::uint16_t drainAfterRestartMs = 0;
  // The decision: a program of this type replaces one of replacesType in the
  // device without a conflict (0: none); its rule against descriptions that
  // name only a version; and the device version whose update loses the
  // device's settings, asked about before writing (empty: none).
  std::uint8_t replacesType = 0;
  VersionOnlyRule versionOnlyRule = VersionOnlyRule::kAny;
  std::string_view settingsLossVersion;
};

// All rows in ascending order of code, one per catalogue code.
const std::vector<DeviceEntry>& DeviceEntryTable();
// The row of a code, or nullptr for a code outside the catalogue (no family entry).
const DeviceEntry* FindDeviceEntry(std::uint8_t code);
// The row of a code; for a code outside the catalogue, an empty row: no
// family entry in either mode and none of the particulars.
const DeviceEntry& DeviceEntryOrEmpty(std::uint8_t code);

inline const EntryStep& StepFor(const DeviceEntry& row, bool restartMode) {
  return restartMode ? row.on : row.off;
}
bool RestartForced(const DeviceEntry& row, bool autoQuit);
// The promptTimeout argument of the key group's ISPentryKey call.
std::uint16_t KeyPromptTimeout(const KeyGroupEntry& args, bool autoQuit);
// The two bytes of a word in the order they follow a phrase: low byte first.
ShortStr WordLowFirst(std::uint16_t word);

}  // namespace isp
