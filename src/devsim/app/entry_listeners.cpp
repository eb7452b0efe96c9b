/*
 * Turns the entry arguments of one device row into the listeners that recognise that entry on the
 * device's side. EntryListeners visits the argument variant with a Builder, whose overload for the
 * entry type works out the bytes to wait for, the line setting to hear them on and the handover
 * that follows. Most overloads express this as triggers for a TriggerListener, built with
 * StartsLoader and On; the card entry has a listener class of its own. An empty result means that
 * nothing on the line starts this entry.
 */
#include "devsim/app/entry_listeners.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/wrap_math.h"
#include "devices/entry_constants.h"
#include "devsim/app/card_listener.h"
#include "devsim/app/trigger_listener.h"

namespace isp::devsim {

namespace {

// What the modem of the ISDN module says to each of its command lines.
constexpr std::string_view kModemOk = "\r\nOK\r\n";
// The delay byte of the GSM entry's variant 1 counts in steps of this.
constexpr std::uint32_t kDelayStepMs = 100;

ShortStr WithWord(const ShortStr& phrase, std::uint16_t word) {
  return phrase + WordLowFirst(word);
}

Trigger StartsLoader(ShortStr bytes, LoaderHandover handover) {
  Trigger t;
  t.bytes = std::move(bytes);
  t.handover = std::move(handover);
  return t;
}

Trigger StartsLoader(ShortStr bytes, std::uint8_t divisor) {
  return StartsLoader(std::move(bytes), LoaderHandover{.divisor = divisor});
}

std::vector<ListenerOnLine> On(LineSetting line, std::vector<Trigger> triggers) {
  // Filled with push_back because a ListenerOnLine owns its listener through a unique_ptr, and a
  // braced list would have to copy it.
  std::vector<ListenerOnLine> out;
  out.push_back({line, std::make_unique<TriggerListener>(std::move(triggers))});
  return out;
}

// One visitor per column: the device's side of each entry method.
struct Builder {
  // Both are references: a Builder lives only as long as the visit in EntryListeners.
  const DeviceEntry& row;
  const AppOptions& options;

  std::uint8_t ListenDivisor() const {
    // A divisor set in the options takes the place of the row's, so a device can be made to listen
    // at another speed than its catalogue entry says.
    return options.listenDivisor.value_or(row.appListen.divisor);
  }

  std::vector<ListenerOnLine> operator()(const NoEntry&) const { return {}; }
  std::vector<ListenerOnLine> operator()(const ListenEntry&) const { return {}; }
  std::vector<ListenerOnLine> operator()(const KeyEntry&) const { return {}; }

  std::vector<ListenerOnLine> operator()(const PhraseEntry& e) const {
    const ShortStr bytes = e.word ? WithWord(e.phrase, *e.word) : e.phrase;
    // The phrase is heard at one divisor and the loader starts at another field's divisor, so the
    // speed may change at the handover.
    return On(LineOf(e.divisor), {StartsLoader(bytes, e.answerDivisor)});
  }

  std::vector<ListenerOnLine> operator()(const SpeedSearchEntry& e) const {
    // The device stays at this one speed; it is the tool that has to try speeds until the phrase
    // arrives intact.
    return On(LineOf(ListenDivisor()), {StartsLoader(WithWord(e.phrase, e.word), e.answerDivisor)});
  }

  std::vector<ListenerOnLine> operator()(const HandshakeEntry& e) const {
    Trigger greeting;
    greeting.bytes = e.greeting;
    greeting.reply.assign(e.answer.data(), e.answer.data() + e.answer.size());
    // The stage ties the two triggers together: the reply below needs stage 1, so it does not
    // start the loader before the greeting has been heard.
    greeting.setsStage = 1;
    ShortStr reply = WithWord(e.replyPrefix, e.word);
    // The check is worked out over prefix and word before it is appended, so it does not cover
    // itself.
    reply += HandshakeCheck(reply, e.checkStart, e.checkAddend);
    Trigger answered = StartsLoader(reply, e.divisor);
    answered.needsStage = 1;
    return On(LineOf(e.divisor), {greeting, answered});
  }

  std::vector<ListenerOnLine> operator()(const ModemPhraseEntry& e) const {
    std::vector<Trigger> triggers;
    for (const auto& line : e.modemLines) {
      if (line.empty() || line[line.size() - 1] != '\r') continue;  // not a complete command
      Trigger command;
      command.bytes = line;
      command.reply.assign(kModemOk.begin(), kModemOk.end());
      // Each command line sets the same stage, so one of them is enough and their order does not
      // matter.
      command.setsStage = 1;
      triggers.push_back(command);
    }
    // The phrase counts only once the modem has taken a command line.
    Trigger phrase = StartsLoader(WithWord(e.phrase, e.word), e.divisor);
    phrase.needsStage = 1;
    triggers.push_back(phrase);
    return On(LineOf(e.divisor), triggers);
  }

  std::vector<ListenerOnLine> operator()(const RetriedPhraseEntry& e) const {
    if (e.phrases.empty()) return {};
    // Signed, because hardwareVariant may be negative. With three phrases, variant -1 picks index
    // 0, variant 1 picks index 1 and variant 5 is held at index 2.
    const auto last = static_cast<int>(e.phrases.size()) - 1;
    const ShortStr& phrase = e.phrases[static_cast<std::size_t>(
        options.hardwareVariant < 0 ? 0 : std::min(options.hardwareVariant, last))];
    return On(LineOf(e.divisor), {StartsLoader(WithWord(phrase, e.word), e.divisor)});
  }

  std::vector<ListenerOnLine> operator()(const HexCommandEntry& e) const {
    // Without a command there are no bytes to recognise, so no listener is made.
    if (e.command.empty()) return {};
    return On(LineOf(e.divisor), {StartsLoader(e.command, e.divisor)});
  }

  std::vector<ListenerOnLine> operator()(const EthernetEntry& e) const {
    return On(
        LineOf(e.divisor),
        {StartsLoader(e.phrase, {.divisor = e.divisor, .greeting = LoaderGreeting::kSilent})});
  }

  std::vector<ListenerOnLine> operator()(const UsbEntry& e) const {
    return On(LineOf(e.divisor),
              {StartsLoader(e.frame, {.divisor = e.divisor,
                                      .greeting = LoaderGreeting::kReadyTextUnasked,
                                      .leavesPort = true})});
  }

  std::vector<ListenerOnLine> operator()(const EntryAArgs& e) const {
    const std::uint8_t listen = ListenDivisor();
    if (e.variant == 1) {
      // The byte after the phrase is a delay factor; the loader answers at 19200 bit/s.
      Trigger t = StartsLoader(e.phrase, row.loaderDivisor);
      t.anyFinalByte = true;
      // A delay byte of 5 puts the loader start off by 500 ms.
      t.delayStepMs = kDelayStepMs;
      return On(LineOf(listen), {t});
    }
    // The word depends on the listening speed: divisor 12, which is 9600 bit/s, takes the second
    // word and other divisors the first. The phrase with the wrong word for the speed is not an
    // entry.
    const std::uint16_t word = listen == 12 ? entry::kEntryASecondWord : entry::kEntryAFirstWord;
    return On(LineOf(listen), {StartsLoader(WithWord(e.phrase, word), listen)});
  }

  std::vector<ListenerOnLine> operator()(const TableEntry& e) const {
    if (e.attempts.empty()) return {};
    // The first attempt stands when none matches, so the device still listens for something the
    // tool will send.
    const TableAttempt* chosen = &e.attempts.front();
    for (const auto& a : e.attempts) {
      // A divisor from the options is compared alone and the parity then comes from the attempt
      // found; the row's own setting must match in both. The loop runs on after a match, so the
      // last matching attempt wins.
      const bool wanted = options.listenDivisor ? a.divisor == *options.listenDivisor
                                                : LineSpeed{a.divisor, a.parity} == row.appListen;
      if (wanted) chosen = &a;
    }
    ShortStr bytes = e.phrase;
    bytes += chosen->trailer[0];
    bytes += chosen->trailer[1];
    // The answer goes out without parity, at the same speed.
    return On(LineOf(chosen->divisor, chosen->parity), {StartsLoader(bytes, chosen->divisor)});
  }

  std::vector<ListenerOnLine> operator()(const TesterEntry& e) const {
    return On(LineOf(row.appListen),
              {StartsLoader(WithWord(e.phrase, entry::kTesterEntryWord), row.loaderDivisor)});
  }

  std::vector<ListenerOnLine> operator()(const CardEntry& e) const {
    const LineSetting line = LineOf(row.appListen);
    std::vector<ListenerOnLine> out;
    // The card listener gets the bit rate as well, because it works out from it how long its
    // answer takes to leave.
    out.push_back({line, std::make_unique<CardListener>(options.cardAddress, e.request, e.answer,
                                                        e.loaderDivisor, line.baud)});
    return out;
  }

  std::vector<ListenerOnLine> operator()(const KeyGroupEntry& e) const {
    if (e.wake == KeyWake::kNone) return {};  // a challenge or a power cycle starts it
    Trigger t;
    t.bytes = e.wakePattern;
    t.handover = KeyExchangeHandover{e.key.exchangeDivisor};
    // A wake divisor of 0 means the application's own speed. The parity is none in both cases, as
    // only the divisor is passed on, and the key exchange then runs at its own divisor.
    const std::uint8_t divisor = e.wakeDivisor != 0 ? e.wakeDivisor : row.appListen.divisor;
    return On(LineOf(divisor), {t});
  }
};

}  // namespace

std::uint8_t HandshakeCheck(const ShortStr& reply, std::uint8_t start, std::uint8_t addend) {
  std::uint8_t c = start;
  // Runs from the last byte back to the second; the first byte does not enter the check. For eight
  // bytes it takes reply[7] down to reply[1], and for fewer than two it returns the start value.
  // Stopping at 2 also keeps the unsigned counter from wrapping.
  for (std::size_t position = reply.size(); position >= 2; --position)
    c = static_cast<std::uint8_t>(Rol8(c) + addend + reply[position - 1]);
  return c;
}

std::vector<ListenerOnLine> EntryListeners(const DeviceEntry& row, const EntryStep& step,
                                           const AppOptions& options) {
  // The visit needs an overload for each alternative of the variant, so a new entry type does not
  // compile until Builder handles it.
  return std::visit(Builder{row, options}, step.args);
}

}  // namespace isp::devsim
