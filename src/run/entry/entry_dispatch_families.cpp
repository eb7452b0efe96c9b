// Step 1 of the entry step: the family entry of the row's column, played
// from the row's arguments.
#include <string>
#include <variant>

#include "common/wrap_math.h"
#include "run/entry/entry_dispatch_steps.h"

namespace isp::entry_step {

namespace {

constexpr std::uint32_t kByteWaitMs = 1200;

struct FamilyEntry {
  Link& link;
  RunEvents& events;
  const EntryContext& context;
  EntryState& state;
  EntryOptions options = OptionsFor(context);

  SerialLine& Line() { return link.line(); }
  void Open(std::uint8_t divisor) { Line().RSinit(divisor, 'N'); }
  void Drain(std::uint16_t ms) { link.RSclear(ms); }
  void Send(const ShortStr& bytes, std::uint16_t gapMs = 0) { link.ISPsend(bytes, gapMs); }
  // The phrase and the word after it, which becomes the entry word.
  void SendWithWord(const ShortStr& phrase, std::uint16_t word, std::uint16_t gapMs = 0) {
    state.entryWord = word;
    Send(phrase + WordLowFirst(word), gapMs);
  }
  // The prompt wait; kUntimed has no limit (but the run's).
  WaitEnd PromptWait(std::uint32_t waitMs) {
    return AwaitPrompt(link, options.CountdownFor(waitMs));
  }
  // The prompt wait of the rows that give it no length of their own.
  WaitEnd PromptWait() {
    return PromptWait(context.restartMode ? kUntimed : EntryOptions::kPromptWaitMs);
  }

  FamilyEnd operator()(const NoEntry&) { return FamilyEnd::kGoOn; }

  FamilyEnd operator()(const ListenEntry& e) {
    Open(e.divisor);
    for (const std::uint16_t ms : e.drainsMs) Drain(ms);
    return AfterWait(PromptWait(e.promptWaitMs));
  }

  FamilyEnd operator()(const PhraseEntry& e) {
    Open(e.divisor);
    Drain(100);
    if (e.word) state.entryWord = *e.word;
    if (e.wake) link.ISPwake();
    const ShortStr bytes = e.word ? e.phrase + WordLowFirst(*e.word) : e.phrase;
    if (e.bytePauseMs > 0) {
      for (std::size_t i = 0; i < bytes.size(); ++i) Send(ShortStr{bytes[i]}, e.bytePauseMs);
    } else {
      Send(bytes, e.gapMs);
    }
    if (e.answerDivisor != e.divisor) Open(e.answerDivisor);
    Drain(0);
    const WaitEnd end = PromptWait(e.promptWaitMs);
    return e.quietFailure && end == WaitEnd::kAborted ? FamilyEnd::kEndQuietly : AfterWait(end);
  }

  // The phrase at each speed in turn; after each, one byte is awaited at the
  // answer speed. No answer at any speed ends the run quietly.
  FamilyEnd operator()(const SpeedSearchEntry& e) {
    for (const std::uint8_t divisor : e.divisors) {
      Open(divisor);
      Drain(100);
      link.ISPwake();
      SendWithWord(e.phrase, e.word);
      Open(e.answerDivisor);
      Drain(0);
      link.control().Arm(kByteWaitMs);
      std::uint8_t b = 0;
      const WaitEnd end = link.WaitForByte(b);
      if (end == WaitEnd::kDone && b == '?') return FamilyEnd::kGoOn;
      if (end == WaitEnd::kAborted) return FamilyEnd::kFailed;
      Line().RSdone();
    }
    return FamilyEnd::kEndQuietly;
  }

  FamilyEnd operator()(const HandshakeEntry& e) {
    state.entryWord = e.word;
    Open(e.divisor);
    Drain(100);
    Send(e.greeting);
    // Everything heard must be the device's answer: a byte before it spoils it.
    ShortStr heard;
    const WaitEnd answered = link.WaitUntil(
        kByteWaitMs,
        [&] {
          std::uint8_t b = 0;
          if (link.ISPread(b)) heard += b;
          return heard == e.answer;
        },
        RunControl::kNoFloor);
    if (answered == WaitEnd::kAborted) return FamilyEnd::kEndQuietly;
    ShortStr reply = e.replyPrefix + WordLowFirst(e.word);
    std::uint8_t check = e.checkStart;
    for (std::size_t position = reply.size(); position >= 2; --position)
      check = static_cast<std::uint8_t>(Rol8(check) + e.checkAddend + reply[position - 1]);
    reply += check;
    Send(reply);
    Drain(0);
    return AfterWait(PromptWait());
  }

  FamilyEnd operator()(const ModemPhraseEntry& e) {
    state.entryWord = e.word;
    Open(e.divisor);
    Drain(100);
    for (const ShortStr& command : e.modemLines) {
      Send(command);
      Drain(e.linePauseMs);
    }
    Drain(1);
    link.ISPwake();
    SendWithWord(e.phrase, e.word);
    Drain(0);
    return AfterWait(PromptWait());
  }

  // Up to one try per phrase, each only when the one before brought no
  // prompt; a stop during the tries before the last ends the run quietly.
  FamilyEnd operator()(const RetriedPhraseEntry& e) {
    for (std::size_t i = 0; i < e.phrases.size(); ++i) {
      // The second try follows the first on the same port.
      if (i != 1) {
        Open(e.divisor);
        Drain(100);
      }
      link.ISPwake();
      SendWithWord(e.phrases[i], e.word, e.gapMs);
      Drain(50);
      // Boards that take the ready request without a prompt first have a
      // try with a floor, never the last try's open wait.
      if (i + 1 == e.phrases.size() && !e.readyWithoutPrompt) {
        return AfterWait(PromptWait(EntryOptions::kPromptWaitMs));
      }
      const WaitEnd end = AwaitPromptAbove(link, kByteWaitMs, RunControl::kWaitFloorMs);
      if (end == WaitEnd::kDone) return FamilyEnd::kGoOn;
      if (end == WaitEnd::kAborted) return FamilyEnd::kEndQuietly;
      if (e.readyWithoutPrompt) return FamilyEnd::kGoOn;
    }
    return FamilyEnd::kGoOn;
  }

  // The entry command goes out in a hex frame; the lines show what was sent
  // and the last byte that came back.
  FamilyEnd operator()(const HexCommandEntry& e) {
    Open(e.divisor);
    Drain(100);
    if (!e.command.empty()) Send(e.command);
    events.StepBegun(StepKind::kEntry, "sent");
    Drain(0);
    std::uint8_t last = 0;
    const WaitEnd end = AwaitPrompt(link, options.FinalCountdown(context.restartMode), last);
    events.StepBegun(StepKind::kEntry, "recd = " + std::to_string(last) + " =");
    return AfterWait(end);
  }

  FamilyEnd operator()(const EthernetEntry& e) {
    Open(e.divisor);
    Drain(100);
    Send(e.phrase);
    for (int i = 0; i < e.fillCount; ++i) {
      Drain(e.fillPauseMs);
      Send(ShortStr{0xFF});
    }
    link.control().Arm(kByteWaitMs);
    return FamilyEnd::kGoOn;
  }

  // The module then leaves the port; the re-plug follows the ready exchange.
  FamilyEnd operator()(const UsbEntry& e) {
    Open(e.divisor);
    Drain(100);
    Send(e.frame);
    return FamilyEnd::kGoOn;
  }

  FamilyEnd operator()(const EntryAArgs& e) {
    return AfterWait(ISPentryA(link, options, state, e.phrase, e.variant));
  }
  FamilyEnd operator()(const TableEntry& e) {
    return AfterWait(ISPentryTable(link, options, state, e));
  }
  FamilyEnd operator()(const TesterEntry& e) {
    return AfterWait(ISPentryTester(link, options, state, e.phrase));
  }
  FamilyEnd operator()(const CardEntry& e) {
    return AfterWait(ISPentryCard(link, options, state, e, events));
  }
  FamilyEnd operator()(const KeyEntry& e) { return AfterWait(ISPentryKey(link, options, e)); }
  FamilyEnd operator()(const KeyGroupEntry& e) { return AfterWait(RunKeyGroup(link, e, context)); }
};

}  // namespace

FamilyEnd RunFamilyEntry(Link& link, RunEvents& events, const EntryStep& step,
                         const EntryContext& context, EntryState& state) {
  if (!step.gatewayPrep.empty()) SendGatewayPrep(link, step.gatewayPrep);
  return std::visit(FamilyEntry{link, events, context, state}, step.args);
}

}  // namespace isp::entry_step
