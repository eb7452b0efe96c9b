/*
 * Starts a simulated device's loader by playing the entry step of its table row over the link.
 * EnterIspMode opens the port, sends any gateway preparation, then visits the step's arguments
 * with a Player, whose overload for that kind of entry sends the wake-up traffic and records in
 * promptCame whether the start may go on. The ready exchange, the USB port change and the
 * re-synchronisation follow in that order. The link's WaitCount and AbortFlag are shared by the
 * wait loops: a wait sets WaitCount before it starts, and a set AbortFlag ends it.
 */
#include "devsim/integration_entry.h"

#include <algorithm>
#include <string>
#include <variant>

#include "common/protocol_constants.h"
#include "common/wrap_math.h"
#include "devsim/integration_rig.h"
#include "link/gateway_frame.h"
#include "link/wire_form.h"
#include "package/entry_constants.h"

namespace isp::devsim::integration {

namespace {

// An untimed wait in the product; here it gives up after a minute of
// virtual time so that a failing test ends.
constexpr std::uint32_t kUntimedCapMs = 60000;
constexpr std::uint8_t kPrompt = '?';

// Only the exact value kUntimed is replaced; a timed wait such as 1200 passes through unchanged.
std::uint32_t Limit(std::uint32_t waitMs) {
  return waitMs == kUntimed ? kUntimedCapMs : waitMs;
}

ShortStr One(std::uint8_t b) {
  return ShortStr{b};
}

// Visitor for the step's arguments. std::visit needs an overload for each alternative of the
// variant, so a new kind of entry must get one here. The object is visited in place, which lets
// EnterIspMode read promptCame afterwards.
struct Player {
  Link& link;
  const DeviceEntry& row;
  bool restart;
  const EntryContext& context;
  // Stays false when an overload gives up, and EnterIspMode then fails. Entries that do not wait
  // for a prompt set it themselves so that the start goes on.
  bool promptCame = false;

  SerialLine& Line() { return link.line(); }
  void Open(std::uint8_t divisor, char parity = 'N') { Line().RSinit(divisor, parity); }
  void Drain(std::uint16_t ms) { Line().RSclear(ms); }
  void Send(const ShortStr& s, std::uint16_t pause = 0) { link.ISPsend(s, pause); }

  // The prompt wait: no test against 200, a countdown that runs out aborts.
  void PromptWait(std::uint32_t waitMs) { promptCame = AwaitPrompt(link, Limit(waitMs)); }
  // The timed wait for one byte that the speed search and the tries use.
  bool ByteIsPrompt(std::uint32_t waitMs, std::uint32_t floorMs = Link::kWaitFloorMs) {
    link.WaitCount = waitMs;
    std::uint8_t b = 0;
    // Bytes other than the prompt are dropped. The test comes last, so the line is read at least
    // once even with a wait below the floor.
    do {
      link.TimeSlice();
      if (link.ISPread(b) && b == kPrompt) return true;
    } while (!link.AbortFlag && link.WaitCount >= floorMs);
    // Means either that time ran out or that the run was aborted. Running out does not set
    // AbortFlag here, so the caller can go on to its next try.
    return false;
  }

  void operator()(const NoEntry&) { promptCame = true; }
  void operator()(const ListenEntry& e) {
    Open(e.divisor);
    for (const std::uint16_t ms : e.drainsMs) Drain(ms);
    PromptWait(e.promptWaitMs);
  }

  void operator()(const PhraseEntry& e) {
    Open(e.divisor);
    Drain(100);
    if (e.wake) link.ISPwake();
    const ShortStr bytes = e.word ? e.phrase + WordLowFirst(*e.word) : e.phrase;
    // With a byte pause each byte goes out as its own send and gapMs is not used; otherwise the
    // phrase is one send followed by gapMs.
    if (e.bytePauseMs > 0) {
      for (std::size_t i = 0; i < bytes.size(); ++i) Send(One(bytes[i]), e.bytePauseMs);
    } else {
      Send(bytes, e.gapMs);
    }
    if (e.answerDivisor != e.divisor) Open(e.answerDivisor);
    Drain(0);
    PromptWait(e.promptWaitMs);
  }

  // Each round sends the phrase at one speed but listens at answerDivisor, so the port is reopened
  // between the two. When no speed brings a prompt, promptCame stays false.
  void operator()(const SpeedSearchEntry& e) {
    for (std::uint8_t divisor : e.divisors) {
      Open(divisor);
      Drain(100);
      link.ISPwake();
      Send(e.phrase + WordLowFirst(e.word));
      Open(e.answerDivisor);
      Drain(0);
      if (ByteIsPrompt(1200)) {
        promptCame = true;
        return;
      }
      Line().RSdone();
    }
  }

  void operator()(const HandshakeEntry& e) {
    Open(e.divisor);
    Drain(100);
    Send(e.greeting);
    link.WaitCount = 1200;
    std::string heard;
    // Keeps a sliding window as long as the answer, so leading noise does no harm: for the answer
    // "AB" the input "xAB" gives "x", "xA", then "xAB" cut to "AB", which matches.
    while (!link.AbortFlag && heard != e.answer.str()) {
      link.TimeSlice();
      std::uint8_t b = 0;
      if (!link.ISPread(b)) continue;
      heard.push_back(static_cast<char>(b));
      if (heard.size() > e.answer.size()) heard.erase(0, 1);
    }
    if (link.AbortFlag) return;
    ShortStr reply = e.replyPrefix + WordLowFirst(e.word);
    std::uint8_t check = e.checkStart;
    // Runs backwards over reply[7] to reply[1], so reply[0] is not covered and the prefix with the
    // word must give at least eight bytes. The sum is kept to eight bits at each step, and the
    // result is appended after the loop.
    for (std::size_t position = 8; position >= 2; --position)
      check = static_cast<std::uint8_t>(Rol8(check) + e.checkAddend + reply[position - 1]);
    reply += check;
    Send(reply);
    Drain(0);
    PromptWait(1200);
  }

  void operator()(const ModemPhraseEntry& e) {
    Open(e.divisor);
    Drain(100);
    for (const ShortStr& line : e.modemLines) {
      Send(line);
      Drain(e.linePauseMs);
    }
    Drain(1);
    link.ISPwake();
    Send(e.phrase + WordLowFirst(e.word));
    Drain(0);
    PromptWait(1200);
  }

  void operator()(const RetriedPhraseEntry& e) {
    for (std::size_t i = 0; i < e.phrases.size(); ++i) {
      // The second phrase goes out on the port as the first try left it; the other tries reopen
      // it.
      if (i != 1) {
        Open(e.divisor);
        Drain(100);
      }
      link.ISPwake();
      Send(e.phrases[i] + WordLowFirst(e.word), e.gapMs);
      Drain(50);
      const bool last = i + 1 == e.phrases.size();
      // The last phrase uses the wait that aborts when it runs out; the earlier ones use the wait
      // that merely fails, so that the next phrase can follow.
      if (last) {
        PromptWait(1200);
        return;
      }
      if (ByteIsPrompt(1200)) {
        promptCame = true;
        return;
      }
      if (link.AbortFlag) return;
      // Ends the tries after the first unanswered phrase. With a single phrase the branch above
      // has already returned, so the flag has no effect there.
      if (e.readyWithoutPrompt) {
        promptCame = true;  // the ready exchange decides
        return;
      }
    }
  }

  void operator()(const HexCommandEntry& e) {
    Open(e.divisor);
    Drain(100);
    if (!e.command.empty()) Send(e.command);
    Drain(0);
    PromptWait(1200);
  }

  void operator()(const EthernetEntry& e) {
    Open(e.divisor);
    Drain(100);
    Send(e.phrase);
    for (int i = 0; i < e.fillCount; ++i) {
      Drain(e.fillPauseMs);
      Send(One(0xFF));
    }
    link.WaitCount = 1200;
    promptCame = true;  // no prompt wait
  }

  void operator()(const UsbEntry& e) {
    Open(e.divisor);
    Drain(100);
    Send(e.frame);
    promptCame = true;  // no prompt wait
  }

  void operator()(const EntryAArgs& e) {
    if (restart) {
      Open(6);
      PromptWait(kUntimed);
      return;
    }
    // Two rounds over three slots: divisors 6, 12, 24 and again 6, 12, 24, with d running 0, 3, 3,
    // 0, 12, 12.
    for (int k = 0; k < 6; ++k) {
      const int slot = k % 3;
      const std::uint8_t divisor = slot == 0 ? 6 : slot == 1 ? 12 : 24;
      const std::uint16_t word = slot == 1 ? entry::kEntryASecondWord : entry::kEntryAFirstWord;
      const std::uint8_t d = slot == 0 ? 0 : k < 3 ? 3 : 12;
      Open(divisor);
      Drain(60);
      link.ISPwake();
      std::uint32_t waitMs = 1200;
      if (e.variant == 0) {
        Send(e.phrase + WordLowFirst(word));
      } else {
        // The pause and the wait grow with d: 3 gives 60 and 950 ms, 12 gives 240 and 2300 ms, and
        // 0 gives no pause and 500 ms.
        Send(e.phrase + One(d), static_cast<std::uint16_t>(20 * d));
        waitMs = 150u * d + 500;
        // The answer is awaited at divisor 6. d is 0 only in the first slot, which already runs at
        // 6 and needs no reopening.
        if (d != 0) {
          Drain(60);
          Open(6);
        }
      }
      if (ByteIsPrompt(waitMs, 100)) {
        promptCame = true;
        return;
      }
      if (link.AbortFlag) return;
    }
  }

  void operator()(const TableEntry& e) {
    if (restart) {
      Open(e.restartDivisor);
      PromptWait(kUntimed);
      return;
    }
    for (const TableAttempt& attempt : e.attempts) {
      Open(attempt.divisor, attempt.parity);
      Drain(100);
      link.ISPwake();
      if (IsGatewayDevice(row.code)) link.host().Sleep(kGatewayPrepPauseMs);
      Send(e.phrase + One(attempt.trailer[0]) + One(attempt.trailer[1]), 200);
      // The phrase needs the attempt's parity but the prompt is read without any, so the port is
      // closed and opened again at the same speed.
      if (attempt.parity != 'N') {
        Drain(60);
        Line().RSdone();
        Drain(60);
        Open(attempt.divisor, 'N');
      }
      if (ByteIsPrompt(1800)) {
        promptCame = true;
        return;
      }
      if (link.AbortFlag) return;
    }
    // Unlike the speed search, a table with no answering attempt leaves the link aborted.
    link.AbortFlag = true;
  }

  void operator()(const TesterEntry& e) {
    if (!restart) {
      Open(2);
      Drain(100);
      link.ISPwake();
      Send(e.phrase + WordLowFirst(entry::kTesterEntryWord));
    }
    Open(restart ? 6 : 2);
    Drain(0);
    PromptWait(restart ? kUntimed : 1200);
  }

  void operator()(const CardEntry& e) {
    if (!restart && !ScanCards(e)) return;
    Open(restart ? e.restartDivisor : e.loaderDivisor);
    Drain(0);
    PromptWait(restart ? kUntimed : 1200);
    link.AbortFlag = false;  // the ready exchange decides
  }

  // ISPentryCard's scan of the card addresses; true when a card answered.
  bool ScanCards(const CardEntry& e) {
    Open(24, 'E');
    Drain(100);
    bool next = true, sent = false, toggle = false, advance = false;
    std::uint8_t addr = context.cardAddress;
    Host& host = link.host();
    // An answer is the current address byte followed by the exact text. An empty text never
    // matches, so an entry without altAnswer cannot take a bare address byte for one.
    const auto isAnswer = [&](const std::string& reply, const ShortStr& answer) {
      return !answer.empty() && reply.size() == answer.size() + 1 &&
             static_cast<std::uint8_t>(reply[0]) == addr && reply.substr(1) == answer.str();
    };
    while (!link.AbortFlag) {
      // Address 255 asks for a scan: the first increment wraps 255 to 0. With an alternative
      // request, each address gets that one and then the normal one before the scan moves on;
      // without it, one silent request is enough. A fixed address never changes.
      if (next && context.cardAddress == 255 && (e.altRequest.empty() || addr == 255 || advance))
        ++addr;
      // Ends the scan after address 15, and refuses a fixed address from 16 to 254 before any
      // request is sent.
      if (addr >= 16) return false;
      std::string reply;
      auto last = static_cast<std::uint16_t>(host.TickCount());
      for (;;) {
        link.TimeSlice();
        if (link.AbortFlag) return false;
        std::uint8_t b = 0;
        const auto now = static_cast<std::uint16_t>(host.TickCount());
        if (link.ISPread(b)) {
          reply.push_back(static_cast<char>(b));
          last = now;
        }
        while (!reply.empty() && static_cast<std::uint8_t>(reply[0]) > 15) reply.erase(0, 1);
        // The 16-bit subtraction stays right when the tick count wraps: last 65500 and now 100
        // give 136.
        const auto idle = static_cast<std::uint16_t>(now - last);
        // A started reply ends after more than 150 ms of quiet, a silent line after more than 600
        // ms. A complete answer ends the round at once.
        if ((!reply.empty() && idle > 150) || isAnswer(reply, e.answer) ||
            isAnswer(reply, e.altAnswer) || idle > 600)
          break;
      }
      next = false;
      if (isAnswer(reply, e.answer) || isAnswer(reply, e.altAnswer)) return true;
      // Something other than an answer came: its sender's address is sent back with '!', and the
      // scan stays on the same address.
      if (!reply.empty()) {
        Send(ShortStr{static_cast<std::uint8_t>(reply[0]), '!'});
      } else if (sent) {
        next = true;
        sent = false;
      } else {
        Send(One(addr) + (e.altRequest.empty() || toggle ? e.request : e.altRequest));
        toggle = !toggle;
        advance = !toggle;
        sent = true;
      }
    }
    return false;
  }

  void operator()(const KeyEntry& e) { EntryKey(e, e.promptTimeoutMs); }

  // ISPentryKey.
  void EntryKey(const KeyEntry& e, std::uint16_t promptTimeoutMs) {
    if (e.skipExchange) {
      if (!e.keepPort) Open(e.skipDivisor);
    } else if (!KeyExchange(e, promptTimeoutMs)) {
      return;
    }
    Drain(0);
    PromptWait(e.untimedFinal ? kUntimed : 1200);
  }

  // Waits for the device's prompts, sends a request under a fixed start state, then takes the
  // session's cipher state from the reply. False means aborted, and EntryKey then skips the final
  // prompt wait.
  bool KeyExchange(const KeyEntry& e, std::uint16_t promptTimeoutMs) {
    if (!e.keepPort) Open(e.exchangeDivisor);
    link.WaitCount = Limit(promptTimeoutMs);
    std::string last8;
    // Needs eight prompts in a row; a stray byte after seven of them means eight more must follow.
    while (last8 != std::string(8, kPrompt)) {
      if (link.AbortFlag) return false;
      link.TimeSlice();
      std::uint8_t b = 0;
      if (!link.ISPread(b)) continue;
      last8.push_back(static_cast<char>(b));
      if (last8.size() > 8) last8.erase(0, 1);
    }
    Drain(static_cast<std::uint16_t>(50 + link.host().Random(50)));
    // The signed division rounds towards zero, so for states with the top bit set it can differ
    // from a shift: 0xFFFFFFFF is -1, and -1 / 256 gives the byte 0, not 0xFF.
    const auto signedState = static_cast<std::int32_t>(link.cipher.state);
    ShortStr request{static_cast<std::uint8_t>(link.host().TickCount()), link.cipher.StateByte(0),
                     static_cast<std::uint8_t>(signedState / 256),
                     static_cast<std::uint8_t>(signedState / 65536)};
    for (std::uint8_t b : protocol::kKeyRequestFiller) request += b;
    // Must come after the request is built, which carries bytes of the old state, and before it is
    // sent.
    link.cipher.state = protocol::kKeyExchangeStart;
    link.cipher.on = true;
    link.ISPcommand(request);
    link.WaitCount = 1200;
    std::string reply;
    while (reply.size() < 8) {
      if (link.AbortFlag) return false;
      link.TimeSlice();
      std::uint8_t b = 0;
      if (link.ISPread(b)) reply.push_back(static_cast<char>(b));
    }
    // Cleared because the loop only ORs bytes in. The last four reply bytes are taken low byte
    // first: 12 34 56 78 in hex become 0x78563412. The confirmation below is sent with this new
    // state in place.
    link.cipher.state = 0;
    for (int i = 0; i < 4; ++i)
      link.cipher.state |= std::uint32_t{static_cast<std::uint8_t>(reply[4 + i])} << (8 * i);
    const auto& confirmation = protocol::kKeyConfirmation;
    link.ISPcommand(ShortStr::FromBytes(confirmation.data(), confirmation.size()));
    return true;
  }

  void operator()(const KeyGroupEntry& e) {
    if (!restart) Wake(e);
    // After a challenge the key step runs with the fixed arguments given here, and e.key is not
    // used. A restart skips both wake and challenge.
    if (!restart && e.challenge) {
      if (!Challenge(*e.challenge)) return;
      EntryKey({1, 1, false, true, 1200, false}, 1200);
      return;
    }
    EntryKey(e.key, KeyPromptTimeout(e, context.autoQuit));
  }

  void Wake(const KeyGroupEntry& e) {
    switch (e.wake) {
      case KeyWake::kNone:
        return;
      case KeyWake::kFfRun:
        Open(e.wakeDivisor);
        // The first 241 bytes go out without a drain between them, the next 13 are each followed
        // by a 50 ms drain and the last two by a 200 ms one.
        for (int i = 0; i < 256; ++i) {
          Send(One(0xFF));
          if (i >= 241 && i <= 253) Drain(50);
          if (i >= 254) Drain(200);
        }
        Send(e.wakePattern, e.wakeGapMs);
        Drain(2);
        Drain(2);
        return;
      case KeyWake::kFfPairs:
        // A divisor of 0 leaves the port as it is already open.
        if (e.wakeDivisor != 0) Open(e.wakeDivisor);
        for (int i = 0; i < 2; ++i) {
          Send(One(0xFF));
          Drain(60);
        }
        Send(e.wakePattern, e.wakeGapMs);
        Drain(60);
        return;
      case KeyWake::kWakeBurst:
        Open(e.wakeDivisor);
        link.ISPwake();
        Send(e.wakePattern, e.wakeGapMs);
        Drain(60);
        return;
    }
  }

  // The text challenge of service function 09.
  bool Challenge(const ChallengeArgs& c) {
    Open(1);
    Drain(100);
    link.WaitCount = Limit(c.waitMs);
    std::string line;
    while (line.size() != 12) {
      if (link.AbortFlag) return false;
      link.TimeSlice();
      std::uint8_t b = 0;
      if (link.ISPread(b)) line.push_back(static_cast<char>(b));
      // Drops one character at a time until the line starts with the prefix, so the search can
      // begin in the middle of a transmission.
      if (line.size() >= 3 && line.substr(0, 3) != entry::kChallengePrefix) line.erase(0, 1);
      // The twelfth character must be a carriage return; otherwise everything collected is thrown
      // away and the search starts afresh.
      if (line.size() >= 12 && line[11] != '\r') line.clear();
    }
    const ShortStr answer = ChallengeAnswer(line);
    link.host().Sleep(125);
    if (!c.perCharacter) {
      Send(answer);
      return true;
    }
    for (std::size_t i = 0; i < answer.size(); ++i) {
      const std::uint8_t ch = answer[i];
      // Each character is followed by its own check byte, the sum cut to eight bits before it is
      // rotated.
      const std::uint8_t x = Rol8(static_cast<std::uint8_t>(entry::kChallengeCharStart95 + ch));
      Send(ShortStr(entry::kChallengeCharPrefix95) + One(ch) + One(x));
      link.host().Sleep(60);
    }
    return true;
  }
};

void SendGatewayPrep(Link& link, const EntryStep& step) {
  if (step.gatewayPrep.empty()) return;
  link.line().RSinit(1, 'N');
  // Sent as it is: the device type is cleared for the send.
  const std::uint8_t type = link.target.deviceType;
  // The saved type must be put back after the send, because later sends on this link depend on it.
  link.target.deviceType = 0;
  const auto frame = BuildGatewayFrame(0, step.gatewayPrep);
  link.ISPsend(ShortStr::FromBytes(frame.data(), frame.size()), 0);
  link.target.deviceType = type;
  link.host().Sleep(kGatewayPrepPauseMs);
}

bool PortExists(Link& link) {
  const auto ports = link.line().SystemPorts();
  return std::find(ports.begin(), ports.end(), link.line().ChosenPort().str()) != ports.end();
}

// The USB modules leave the port while they switch to their loader.
bool UsbReplug(Link& link) {
  for (int i = 0; i < 3; ++i) link.line().RSdone();
  // Set once, so the same countdown covers both the port's disappearance and its return.
  link.WaitCount = 58000;
  Host& host = link.host();
  int n = 0;
  do {
    link.TimeSlice();
    // Counts misses in a row. The port must be absent in four polls running; one sighting starts
    // the count again.
    n = PortExists(link) ? 0 : n + 1;
    host.Sleep(125);
    host.ProcessMessages();
  } while (n <= 3 && !link.AbortFlag);
  if (link.AbortFlag) return false;
  n = 0;
  do {
    link.TimeSlice();
    n = PortExists(link) ? n + 1 : 0;
    host.Sleep(125);
    host.ProcessMessages();
    if (n > 3) {
      // The fourth sighting in a row tries to open the port. Success makes n 5, the next poll
      // makes it 6 and opens again, and 7 ends the loop; a failed open or a missing port starts
      // again from 0.
      n = link.line().RSinit(1, 'N') ? n + 1 : 0;
      host.Sleep(125);
    }
  } while (n <= 5 && !link.AbortFlag);
  return !link.AbortFlag;
}

}  // namespace

// The line must hold at least kChallengeBytes characters after its three-character prefix; the
// length is not checked here.
ShortStr ChallengeAnswer(const std::string& line) {
  std::array<std::uint8_t, entry::kChallengeBytes> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(line[3 + i]);
  std::uint8_t key = entry::kChallengeKeyStart;
  for (int pass = 0; pass < entry::kChallengePasses; ++pass) {
    for (auto& v : bytes) {
      // Swaps the two halves of the byte and adds the key modulo 256: 0x2A with key 0x05 becomes
      // 0xA2, then 0xA7. The next key comes from this result and carries over into the next pass,
      // so the order of bytes and passes matters.
      v = static_cast<std::uint8_t>(((v & 0x0F) << 4 | v >> 4) + key);
      key = static_cast<std::uint8_t>(~v + entry::kChallengeKeyIncrement);
    }
  }
  ShortStr answer(entry::kChallengeAnswerWord);
  for (std::uint8_t v : bytes) answer += v;
  answer += std::uint8_t{'\r'};
  return answer;
}

bool EnterIspMode(Link& link, const DeviceEntry& row, bool restartMode,
                  const EntryContext& context) {
  // A flag left from an earlier run would end the waits below at once.
  link.AbortFlag = false;
  link.line().RSinit(1, 'N');
  const EntryStep& step = StepFor(row, restartMode);
  SendGatewayPrep(link, step);
  Player player{link, row, restartMode, context};
  std::visit(player, step.args);
  if (link.AbortFlag || !player.promptCame) return false;
  // A USB module in restart mode skips the ready exchange. In the other mode it completes the
  // exchange first and only then is its port expected to go and come back.
  if (!(row.usbModule && restartMode) && !ReadyExchange(link, !row.usbModule)) return false;
  if (row.usbModule && !restartMode && !UsbReplug(link)) return false;
  link.ISPresync();
  return !link.AbortFlag;
}

}  // namespace isp::devsim::integration
