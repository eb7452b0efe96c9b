/*
 * Puts the way a device enters ISP mode into words for the device sheet. EntryInWords is the way
 * in: it names the gateway preparation, if there is one, then visits the variant in the step and
 * lets the code for the entry kind it holds write the rest. The helpers take speeds, waits,
 * phrases and words from the entry and return text, without sending anything or keeping state.
 * Some details, such as the gateway's 115200 bit/s, are fixed text and do not follow the data. The
 * wording goes straight into the sheet's cells, so rewording it changes the sheet.
 */
#include "devices/entry_words.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "common/overloaded.h"
#include "devices/sheet_words.h"

namespace isp::sheet {

namespace {

std::string Phrase(const ShortStr& phrase) {
  return Bytes(phrase.str());
}

// "for 1200 ms"; "without a limit" for kUntimed.
std::string Limit(std::uint32_t ms) {
  return ms == kUntimed ? std::string("without a limit") : "for " + std::to_string(ms) + " ms";
}

std::string PromptWait(std::uint32_t ms) {
  return "the prompt awaited " + Limit(ms);
}

// An empty list and a drain of 0 ms mean different things: no drain at all, and a drain that takes
// at most one waiting byte. The list {0, 50} reads as that one-byte drain followed by "a drain of
// 50 ms".
std::string Drains(const std::vector<std::uint16_t>& drainsMs) {
  if (drainsMs.empty()) return "no drain";
  std::vector<std::string> drains;
  for (const auto ms : drainsMs) {
    drains.push_back(ms == 0 ? "a drain of at most one waiting byte"
                             : "a drain of " + std::to_string(ms) + " ms");
  }
  return Joined(drains);
}

std::string Listen(const ListenEntry& e) {
  return "listen at " + Speed(e.divisor) + ", sending nothing: " + Drains(e.drainsMs) + "; " +
         PromptWait(e.promptWaitMs);
}

// Builds the sentence in the order wake burst, phrase, word, timing, prompt. The phrase and the
// prompt have separate speeds, so the text names both, even when they are equal. Gap and pause are
// left out when they are 0.
std::string PhraseInWords(const PhraseEntry& e) {
  std::string text = "phrase at " + Speed(e.divisor) + ": ";
  text += e.wake ? "the wake burst, then " : "no wake burst; ";
  text += "phrase " + Phrase(e.phrase);
  // The word is tested for presence, not for its value, so a word of 0 would still be named.
  text += e.word ? " and the word " + Word(*e.word) + " low byte first" : ", no word";
  if (e.gapMs > 0) text += ", a gap of " + Ms(e.gapMs, "") + " before the last byte";
  if (e.bytePauseMs > 0) text += ", each byte sent alone after a pause of " + Ms(e.bytePauseMs, "");
  text += "; " + PromptWait(e.promptWaitMs) + " at " + Speed(e.answerDivisor);
  if (e.quietFailure) text += "; a missed prompt ends the run quietly";
  return text;
}

// The phrase and the word go out at the listed speeds one after another, but the answer is awaited
// at one speed that is the same for all of them.
std::string SpeedSearch(const SpeedSearchEntry& e) {
  std::vector<std::string> speeds;
  for (const auto divisor : e.divisors) speeds.push_back(Speed(divisor));
  return "speed search: at " + Joined(speeds) + " in turn, the phrase " + Phrase(e.phrase) +
         " and the word " + Word(e.word) + ", then one byte awaited at " + Speed(e.answerDivisor);
}

std::string Handshake(const HandshakeEntry& e) {
  // With two-digit values, as in "a check byte (start 0x5D, addend 0x29)", the text has 38
  // characters and its closing zero byte, which fits the 48. A longer wording needs a larger
  // buffer, since snprintf would cut it off without an error.
  char check[48];
  std::snprintf(check, sizeof check, "a check byte (start 0x%02X, addend 0x%02X)",
                static_cast<unsigned>(e.checkStart), static_cast<unsigned>(e.checkAddend));
  return "handshake at " + Speed(e.divisor) + ": the greeting " + Phrase(e.greeting) +
         ", the device's answer " + Phrase(e.answer) + ", then the reply " + Phrase(e.replyPrefix) +
         ", the word " + Word(e.word) + " low byte first and " + check;
}

std::string ModemPhrase(const ModemPhraseEntry& e) {
  std::vector<std::string> lines;
  for (const auto& line : e.modemLines) lines.push_back(Phrase(line));
  return "modem lines at " + Speed(e.divisor) + ": " + Joined(lines) + ", each followed by " +
         Ms(e.linePauseMs, "no pause") + "; then the wake burst, the phrase " + Phrase(e.phrase) +
         " and the word " + Word(e.word);
}

// The speed, the word and the gap belong to the entry and hold for all its phrases; the phrases
// alone change from try to try. Their order in the list is the order of the tries.
std::string RetriedPhrase(const RetriedPhraseEntry& e) {
  std::vector<std::string> phrases;
  for (const auto& phrase : e.phrases) phrases.push_back(Phrase(phrase));
  std::string text = "phrases at " + Speed(e.divisor) + ", each only when the one before brought " +
                     "no prompt: " + Joined(phrases) + "; each with the word " + Word(e.word) +
                     " and a gap of " + Ms(e.gapMs, "") + " before the last byte";
  if (e.readyWithoutPrompt)
    text += "; the ready exchange follows the first try even without a prompt";
  return text;
}

// An empty command is a valid entry: the speed and the hex form are still stated, with the note
// that no command goes out.
std::string HexCommand(const HexCommandEntry& e) {
  return "hex frames at " + Speed(e.divisor) + ": " +
         (e.command.empty() ? std::string("no command sent")
                            : "the command " + Phrase(e.command) + " in a hex frame");
}

std::string Ethernet(const EthernetEntry& e) {
  return "at " + Speed(e.divisor) + ": the phrase " + Phrase(e.phrase) + ", then " +
         std::to_string(e.fillCount) + " single 0xFF bytes, each after a drain of " +
         Ms(e.fillPauseMs, "0 ms") + "; no prompt wait";
}

std::string Usb(const UsbEntry& e) {
  return "at " + Speed(e.divisor) + ": the USB entry frame " + Phrase(e.frame) +
         "; no prompt wait; the re-plug follows the ready exchange";
}

// Serves both the plain key entry and the key group, which puts its own steps in front of this
// text.
std::string KeyInWords(const KeyEntry& e) {
  std::string text = "ISPentryKey: ";
  // The two cases show different columns. When the exchange is skipped, the exchange speed and the
  // limit for the first answer do not appear, even if the entry holds values for them.
  text += e.skipExchange ? "no key exchange, the port at " + Speed(e.skipDivisor)
                         : "the key exchange at " + Speed(e.exchangeDivisor) +
                               ", the loader's first answer awaited " + Limit(e.promptTimeoutMs);
  if (e.keepPort) text += ", the port kept as it is";
  text += e.untimedFinal ? "; the last prompt awaited without a limit" : "";
  return text;
}

// By KeyWake.
constexpr std::array<std::string_view, 4> kKeyWakes = {
    "nothing", "256 single 0xFF bytes with drains", "twice 0xFF and a 60 ms drain",
    "the wake burst"};

std::string KeyGroup(const KeyGroupEntry& e) {
  std::string text = "key group: ";
  // The wake part is written as a whole or not at all: for kNone the wake speed, the pattern and
  // its gap are left out together.
  if (e.wake != KeyWake::kNone) {
    text += "woken at " +
            (e.wakeDivisor == 0 ? std::string("the port's speed") : Speed(e.wakeDivisor)) + " by " +
            std::string(kKeyWakes[static_cast<std::size_t>(e.wake)]) + ", then the pattern " +
            Phrase(e.wakePattern) + " with a gap of " + Ms(e.wakeGapMs, "") +
            " before its last byte; ";
  }
  if (e.challenge) {
    text += "the text challenge (the challenge line awaited " + Limit(e.challenge->waitMs) +
            (e.challenge->perCharacter ? ", the answer sent one character at a time" : "") + "); ";
  }
  text += KeyInWords(e.key);
  // The words "that limit" point back to the text of KeyInWords, so this clause has to come after
  // it.
  if (e.limit == KeyLimit::kOnlyWithAutoQuit) text += "; that limit only under AutoQuit";
  return text;
}

}  // namespace

// The preparation frame is written first because it precedes the entry itself, whatever kind
// follows; the text ends in "then " so that the entry's words can continue the sentence.
std::string EntryInWords(const EntryStep& step) {
  std::string text;
  if (!step.gatewayPrep.empty()) {
    text += "the gateway preparation frame " + Phrase(step.gatewayPrep) + " at 115200 bit/s and " +
            Ms(kGatewayPrepPauseMs, "") + " of pause; then ";
  }
  // There is no catch-all here, so a new kind of entry in the variant needs its own lambda before
  // this compiles. All the lambdas must return std::string, as std::visit wants one result type;
  // that is why the first one wraps its literal.
  text += std::visit(
      Overloaded{
          [](const NoEntry&) { return std::string("none: the ready exchange follows at once"); },
          [](const ListenEntry& e) { return Listen(e); },
          [](const PhraseEntry& e) { return PhraseInWords(e); },
          [](const SpeedSearchEntry& e) { return SpeedSearch(e); },
          [](const HandshakeEntry& e) { return Handshake(e); },
          [](const ModemPhraseEntry& e) { return ModemPhrase(e); },
          [](const RetriedPhraseEntry& e) { return RetriedPhrase(e); },
          [](const HexCommandEntry& e) { return HexCommand(e); },
          [](const EthernetEntry& e) { return Ethernet(e); },
          [](const UsbEntry& e) { return Usb(e); },
          [](const EntryAArgs& e) {
            return "ISPentryA: the phrase " + Phrase(e.phrase) + ", variant " +
                   std::to_string(e.variant);
          },
          [](const TableEntry& e) {
            // An attempt has its own speed, parity and trailer, so the three are shown together
            // and in the order of the table. The speed after a power cycle belongs to the entry
            // and is stated once.
            std::vector<std::string> attempts;
            for (const auto& a : e.attempts) {
              attempts.push_back(Speed(LineSpeed{a.divisor, a.parity}) + " with the trailer " +
                                 Word(a.Word()));
            }
            return "ISPentryTable: the phrase " + Phrase(e.phrase) + "; attempts at " +
                   Joined(attempts) + "; " + Speed(e.restartDivisor) + " after a power cycle";
          },
          [](const TesterEntry& e) { return "ISPentryTester: the phrase " + Phrase(e.phrase); },
          [](const CardEntry& e) {
            std::string text = "ISPentryCard: the request " + Phrase(e.request) +
                               " and its answer " + Phrase(e.answer);
            // The empty second request marks a card with a single request word; its answer is then
            // not looked at either.
            if (!e.altRequest.empty()) {
              text += ", or the request " + Phrase(e.altRequest) + " and its answer " +
                      Phrase(e.altAnswer);
            }
            return text + "; " + Speed(e.restartDivisor) + " after a power cycle, the loader at " +
                   Speed(e.loaderDivisor);
          },
          [](const KeyEntry& e) { return KeyInWords(e); },
          [](const KeyGroupEntry& e) { return KeyGroup(e); },
      },
      step.args);
  return text;
}

}  // namespace isp::sheet
