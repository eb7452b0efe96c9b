/*
 * Plays the tool against simulated devices on a virtual clock. Each byte goes through Put, which
 * feeds it to every attached model, moves the clock by the time the byte takes on the line, and
 * collects output and events; Pause does the same for idle time. On top of this stand the frame,
 * cipher and check routines, and then RunEntry, which sets the wrapping, prepares a gateway if
 * needed and lets Player act out the row's entry. Received text stays in one buffer until
 * TakeHeard empties it, so dialogues clear it before they wait for a new answer.
 */
#include "devsim/app_tool_side.h"

#include <algorithm>
#include <array>

#include "common/overloaded.h"
#include "common/protocol_constants.h"
#include "common/two_byte_check.h"
#include "common/wrap_math.h"
#include "devices/entry_constants.h"

namespace isp::devsim::test {

namespace {

// Longest stretch of virtual time between two ticks of the models, and so the resolution of the
// waits below.
constexpr std::uint32_t kStepMs = 5;
constexpr char kHexDigits[] = "0123456789ABCDEF";

ShortStr Bytes(std::initializer_list<std::uint8_t> bytes) {
  return ShortStr(bytes);
}

ShortStr LowFirst(std::uint16_t w) {
  // 0x1234 becomes the bytes 34 12.
  return Bytes({static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)});
}

}  // namespace

// --- the bench ------------------------------------------------------------

ToolBench::ToolBench(ApplicationModel& model, std::uint32_t startMs)
    : models_{&model}, nowUs_(std::uint64_t{startMs} * 1000) {}

void ToolBench::Open(std::uint8_t divisor, char parity) {
  // The new setting applies before Collect runs, so output still waiting in a model, for instance
  // after a direct PowerOn, is read with it. A forced line overrides whatever the caller asks for.
  port_ = forced_.value_or(LineOf(divisor, parity));
  Collect();
}

void ToolBench::Put(std::uint8_t b) {
  for (auto* model : models_) model->Feed(b, port_, NowMs());
  const std::uint32_t bits = port_.parity == Parity::kNone ? 10 : 11;
  // A byte takes 10 bit times, or 11 with parity, rounded up to a whole microsecond: at 19200
  // bit/s without parity that is 521. The models are fed at the start of this time and ticked at
  // its end.
  nowUs_ += (std::uint64_t{bits} * 1000000 + port_.baud - 1) / port_.baud;
  for (auto* model : models_) model->Tick(NowMs());
  Collect();
}

void ToolBench::Send(const ShortStr& bytes, std::uint32_t gapMs) {
  // The wrapping covers the whole message, so even the bytes from Wake travel in a frame, and
  // gapMs is ignored on these two paths.
  if (wrap_ == Wrap::kHexFrame) return SendRaw(HostHexFrame(bytes));
  if (wrap_ == Wrap::kGateway) return SendRaw(GatewayFrame(channel_, bytes));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A message of one byte gets the gap before that byte; an empty one passes no time at all.
    if (i + 1 == bytes.size() && gapMs > 0) Pause(gapMs);
    Put(bytes[i]);
  }
}

void ToolBench::SendRaw(const ShortStr& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) Put(bytes[i]);
}

void ToolBench::Pause(std::uint32_t ms) {
  const std::uint64_t end = nowUs_ + std::uint64_t{ms} * 1000;
  while (nowUs_ < end) {
    // The last step is shortened to end exactly on time: 73 ms runs as fourteen steps of 5 ms and
    // one of 3 ms.
    nowUs_ = std::min(end, nowUs_ + kStepMs * 1000);
    for (auto* model : models_) model->Tick(NowMs());
    Collect();
  }
}

bool ToolBench::AwaitTail(std::string_view tail, std::uint32_t ms) {
  // The buffer is checked before each step, so an answer already heard returns at once. With ms =
  // 1000 the last look comes at 1000 ms, and failure returns after 1005. Nothing is removed from
  // the buffer, and bytes that follow the tail prevent a match.
  for (std::uint32_t waited = 0; waited <= ms; waited += kStepMs) {
    if (std::string_view(heard_).ends_with(tail)) return true;
    Pause(kStepMs);
  }
  return false;
}

bool ToolBench::AwaitCount(std::size_t n, std::uint32_t ms) {
  for (std::uint32_t waited = 0; waited <= ms; waited += kStepMs) {
    // Counts everything since the last TakeHeard, so older bytes must be cleared first.
    if (heard_.size() >= n) return true;
    Pause(kStepMs);
  }
  return false;
}

void ToolBench::Collect() {
  // Bytes that ReceiveAs yields nothing for under the port's setting are dropped. With several
  // devices attached, their output is appended one model after another and not interleaved by
  // time.
  for (auto* model : models_) {
    for (const LineByte& b : model->TakeOutput()) {
      if (auto seen = ReceiveAs(b.value, b.line, port_)) heard_.push_back(static_cast<char>(*seen));
    }
    for (auto& e : model->TakeEvents()) events_.push_back(std::move(e));
  }
}

Wrap WrapFor(const DeviceEntry& row) {
  if (row.code == 24 || row.code == 86) return Wrap::kHexFrame;
  // Channel 0 means that the type has no gateway; on the wire that number carries the preparation
  // message.
  return row.gatewayChannel != 0 ? Wrap::kGateway : Wrap::kRaw;
}

// --- frames, cipher, checks -------------------------------------------------

ShortStr GatewayFrame(std::uint8_t channel, const ShortStr& body) {
  // Counts the channel byte, the body and the two check bytes, but neither the leading letters nor
  // the length itself.
  const std::size_t length = body.size() + 3;
  ShortStr frame("JQ");
  frame += static_cast<std::uint8_t>(length >> 8);
  frame += static_cast<std::uint8_t>(length & 0xFF);
  std::uint16_t sum = 0;
  ShortStr covered;
  covered += channel;
  covered += body;
  for (std::size_t i = 0; i < covered.size(); ++i) {
    // Adds each byte and rotates the 16-bit sum left by one, over channel and body alone; the
    // complement goes out high byte first. For channel 2 with an empty body the sum is 2, rotated
    // 4, complemented 0xFFFB, so the frame ends in 02 FF FB.
    sum = static_cast<std::uint16_t>(sum + covered[i]);
    sum = static_cast<std::uint16_t>(sum << 1 | sum >> 15);
  }
  sum = static_cast<std::uint16_t>(~sum);
  frame += covered;
  frame += static_cast<std::uint8_t>(sum >> 8);
  frame += static_cast<std::uint8_t>(sum & 0xFF);
  return frame;
}

ShortStr HostHexFrame(const ShortStr& payload) {
  std::string text = "0";
  const auto hex = [&text](std::uint8_t b) {
    text += kHexDigits[b >> 4];
    text += kHexDigits[b & 15];
  };
  hex(static_cast<std::uint8_t>(payload.size()));
  for (std::size_t i = 0; i < payload.size(); ++i) hex(payload[i]);
  // The check runs over the hex characters, with the leading "0" and the count, and not over the
  // payload bytes. An empty payload gives the text "000": from 7 the check goes to 0x6E, 0x3D and
  // 0xDA, so "DA" follows the text. The zero byte and the letters before it are not covered.
  std::uint8_t check = 7;
  for (char c : text) {
    check = static_cast<std::uint8_t>(check + static_cast<std::uint8_t>(c));
    check = static_cast<std::uint8_t>(check << 1 | check >> 7);
  }
  ShortStr frame = Bytes({0x00});
  frame += std::string_view("FLW");
  frame += std::string_view(text);
  frame += static_cast<std::uint8_t>(kHexDigits[check >> 4]);
  frame += static_cast<std::uint8_t>(kHexDigits[check & 15]);
  frame += std::uint8_t{'X'};
  return frame;
}

std::uint8_t ToolCipher::Encipher(std::uint8_t plain) {
  if (!on) return plain;
  // Reads the state at the moment of the call, so all four key bytes must be used before the state
  // moves on below.
  const auto b = [this](int i) { return static_cast<std::uint8_t>(state >> (8 * i)); };
  std::uint8_t c = plain ^ b(0);
  c = static_cast<std::uint8_t>(c + b(1));
  c ^= b(2);
  c = static_cast<std::uint8_t>(c + b(3));
  // The next state depends on the plain byte, so both ends stay in step only if they process the
  // same bytes in the same order.
  state = ~state + protocol::kCipherAddend;
  state = state << 3 | state >> 29;
  state += plain;
  return c;
}

ShortStr CommandFrame(const ShortStr& command, ToolCipher& cipher) {
  ShortStr frame = Bytes({0x00, 0x00});
  // A zero on the wire is followed by 'U', which keeps it apart from the zero and 'i' that end the
  // frame. This is applied after enciphering, since that can produce zeros too.
  const auto put = [&frame](std::uint8_t wire) {
    frame += wire;
    if (wire == 0x00) frame += std::uint8_t{'U'};
  };
  std::uint8_t a = protocol::kCommandSeedA;
  std::uint8_t b = protocol::kCommandSeedB;
  const auto check = [&](std::uint8_t plain) {
    a = static_cast<std::uint8_t>((a << 1 | a >> 7) + plain + protocol::kCheckAddendA);
    b = static_cast<std::uint8_t>((b + protocol::kCheckAddendB) ^ plain);
    b = static_cast<std::uint8_t>(b << 1 | b >> 7);
  };
  // The length goes out in clear but counts in both checks. The checks cover plain values, while
  // command bytes are sent enciphered.
  put(static_cast<std::uint8_t>(command.size()));
  check(static_cast<std::uint8_t>(command.size()));
  for (std::size_t i = 0; i < command.size(); ++i) {
    put(cipher.Encipher(command[i]));
    check(command[i]);
  }
  // The two check bytes are enciphered as well, a before b, and move the caller's cipher on. A
  // frame thus advances it by the command's length plus two.
  put(cipher.Encipher(a));
  put(cipher.Encipher(b));
  frame += Bytes({0x00, 'i'});
  return frame;
}

std::uint8_t ToolReplyCheck7(const ShortStr& eightBytes, std::uint8_t start, std::uint8_t addend) {
  std::uint8_t c = start;
  // Works backwards from the eighth byte to the second and leaves out the first, so the input must
  // hold at least eight bytes. With start 1, addend 0 and eight zero bytes, the seven rotations
  // give 0x80.
  for (int position = 8; position >= 2; --position) {
    c = static_cast<std::uint8_t>(c << 1 | c >> 7);
    c = static_cast<std::uint8_t>(c + addend + eightBytes[static_cast<std::size_t>(position - 1)]);
  }
  return c;
}

ShortStr ToolChallengeAnswer(const ShortStr& line) {
  std::array<std::uint8_t, 8> bytes{};
  // Skips the three letters "ISP"; the line must hold at least eleven bytes.
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = line[3 + i];
  std::uint8_t key = entry::kChallengeKeyStart;
  for (int pass = 0; pass < 9; ++pass) {
    for (auto& v : bytes) {
      // Swaps the two halves of the byte and adds the key: 0x12 with key 5 becomes 0x26. The next
      // key comes from this result and carries on from one pass to the next, so the order of the
      // 72 steps matters.
      v = static_cast<std::uint8_t>(((v & 0x0F) << 4 | v >> 4) + key);
      key = static_cast<std::uint8_t>(~v + entry::kChallengeKeyIncrement);
    }
  }
  ShortStr answer(entry::kChallengeAnswerWord);
  for (auto v : bytes) answer += v;
  answer += std::uint8_t{'\r'};
  return answer;
}

// --- the entries ------------------------------------------------------------

std::optional<std::uint32_t> ToolKeyExchange(ToolBench& bench, const KeyEntry& key,
                                             std::uint32_t promptTimeoutMs) {
  // Without an exchange there is no cipher state to return, so an empty result can mean skipped as
  // well as failed.
  if (key.skipExchange) {
    if (!key.keepPort) bench.Open(key.skipDivisor);
    return std::nullopt;
  }
  if (!key.keepPort) bench.Open(key.exchangeDivisor);
  // An untimed wait is capped at a minute of virtual time, so that a silent device cannot hang the
  // test.
  const std::uint32_t limit = promptTimeoutMs == kUntimed ? 60000 : promptTimeoutMs;
  if (!bench.AwaitTail("????????", limit)) return std::nullopt;
  bench.Pause(73);  // the tool's pause of 50 to 99 ms, discarding input
  bench.TakeHeard();
  // A fixed value keeps runs repeatable. Its lower three bytes go into the request as 78 56 34,
  // after the low byte of the clock.
  ToolCipher cipher{0x12345678u, false};
  const std::uint32_t tick = bench.NowMs();
  const auto state = static_cast<std::int32_t>(cipher.state);
  ShortStr request =
      Bytes({static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(state),
             static_cast<std::uint8_t>(state / 256), static_cast<std::uint8_t>(state / 65536)});
  for (auto b : protocol::kKeyRequestFiller) request += b;
  // From here the request is enciphered from the agreed start state; the value above served only
  // to fill it.
  cipher = {protocol::kKeyExchangeStart, true};
  bench.Send(CommandFrame(request, cipher));
  if (!bench.AwaitCount(8, 1200)) return std::nullopt;
  const std::string reply = bench.TakeHeard().substr(0, 8);
  cipher.state = 0;
  // The last four of the eight reply bytes are the new state, low byte first: 78 56 34 12 gives
  // 0x12345678. The confirmation is already enciphered with it, and the state returned is the one
  // after that frame.
  for (int i = 0; i < 4; ++i)
    cipher.state |= std::uint32_t{static_cast<std::uint8_t>(reply[4 + i])} << (8 * i);
  ShortStr confirmation;
  for (auto b : protocol::kKeyConfirmation) confirmation += b;
  bench.Send(CommandFrame(confirmation, cipher));
  bench.Pause(10);
  return cipher.state;
}

std::optional<std::uint8_t> ToolCardScan(ToolBench& bench, const CardEntry& card,
                                         std::uint8_t address) {
  bench.Open(24, 'E');
  bench.Pause(100);
  bench.TakeHeard();
  bool next = true, sent = false, toggle = false, advance = false;
  std::uint8_t addr = address;
  const ShortStr answer = card.answer;
  const ShortStr altAnswer = card.altAnswer;
  for (int guard = 0; guard < 200; ++guard) {
    // When scanning, 255 wraps to 0 for the first address. With two request forms, an address is
    // left only after both have been tried; with a fixed address the same one is asked until the
    // guard runs out.
    if (next && address == 255 && (card.altRequest.empty() || addr == 255 || advance)) ++addr;
    if (addr >= 16) return std::nullopt;
    // Listen.
    std::string reply;
    std::uint32_t last = bench.NowMs();
    // A match needs the address now being asked, followed by exactly the word and nothing more.
    const auto is = [&](const ShortStr& word) {
      return !word.empty() && reply.size() == word.size() + 1 &&
             static_cast<std::uint8_t>(reply[0]) == addr && reply.substr(1) == word.str();
    };
    // Gathers one message: it ends on a match, after more than 150 ms of quiet behind some bytes,
    // or after more than 600 ms of silence. Leading bytes above 15 cannot be an address and are
    // thrown away.
    for (;;) {
      bench.Pause(5);
      const std::string got = bench.TakeHeard();
      if (!got.empty()) {
        reply += got;
        last = bench.NowMs();
      }
      while (!reply.empty() && static_cast<std::uint8_t>(reply[0]) > 15) reply.erase(0, 1);
      const std::uint32_t idle = bench.NowMs() - last;
      if ((!reply.empty() && idle > 150) || is(answer) || is(altAnswer) || idle > 600) break;
    }
    next = false;
    if (is(answer) || is(altAnswer)) return addr;
    if (!reply.empty()) {
      // Some other message came in; it is acknowledged to the address it names, and listening goes
      // on.
      bench.Send(Bytes({static_cast<std::uint8_t>(reply[0]), '!'}));
    } else if (sent) {
      // A request that met silence ends this turn. The next request follows after another quiet
      // listening round.
      next = true;
      sent = false;
    } else {
      ShortStr request = Bytes({addr});
      request += card.altRequest.empty() || toggle ? card.request : card.altRequest;
      bench.Send(request);
      // The alternative form goes first and the normal one second; advance becomes true after the
      // second, which lets the scan move on.
      toggle = !toggle;
      advance = !toggle;
      sent = true;
    }
  }
  return std::nullopt;
}

namespace {

void SendGatewayPrep(ToolBench& bench, const EntryStep& step) {
  if (step.gatewayPrep.empty()) return;
  bench.Open(1);
  // Sent raw, because Send would wrap the message again for the device's own channel.
  bench.SendRaw(GatewayFrame(0, step.gatewayPrep));
  bench.Pause(kGatewayPrepPauseMs);
}

void Listen(ToolBench& bench, std::uint8_t divisor, std::uint32_t ms = 300) {
  bench.Open(divisor);
  bench.Pause(ms);
}

// Visitor with one overload for each kind of entry. It holds references to the caller's arguments
// and is meant to live no longer than one RunEntry call; results gather in outcome.
struct Player {
  ToolBench& bench;
  const DeviceEntry& row;
  bool restart;
  const ToolContext& context;
  EntryOutcome outcome;

  void operator()(const NoEntry&) { Listen(bench, 1); }
  void operator()(const ListenEntry& e) { Listen(bench, e.divisor, 500); }

  void operator()(const PhraseEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    if (e.wake) bench.Wake();
    ShortStr bytes = e.phrase;
    if (e.word) bytes += LowFirst(*e.word);
    if (e.bytePauseMs > 0) {
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte is its own send here, so the gap before the last byte does not apply.
        bench.Pause(e.bytePauseMs);
        bench.Send(Bytes({bytes[i]}));
      }
    } else {
      bench.Send(bytes, e.gapMs);
    }
    Listen(bench, e.answerDivisor);
  }

  void operator()(const SpeedSearchEntry& e) {
    for (std::uint8_t s : e.divisors) {
      bench.Open(s);
      bench.Pause(100);
      bench.Wake();
      bench.Send(e.phrase + LowFirst(e.word));
      Listen(bench, e.answerDivisor, 1000);
      if (bench.Started()) return;
    }
  }

  void operator()(const HandshakeEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    bench.TakeHeard();
    bench.Send(e.greeting);
    // Without the device's answer the reply is not sent, and the entry ends here.
    if (!bench.AwaitTail(e.answer.str(), 1200)) return;
    ShortStr reply = e.replyPrefix + LowFirst(e.word);
    reply += ToolReplyCheck7(reply, e.checkStart, e.checkAddend);
    bench.Send(reply);
    Listen(bench, e.divisor);
  }

  void operator()(const ModemPhraseEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    for (const auto& line : e.modemLines) {
      bench.Send(line);
      bench.Pause(e.linePauseMs);
    }
    bench.Pause(1);
    bench.Wake();
    bench.Send(e.phrase + LowFirst(e.word));
    Listen(bench, e.divisor);
  }

  void operator()(const RetriedPhraseEntry& e) {
    for (std::size_t i = 0; i < e.phrases.size(); ++i) {
      // The second phrase follows on the open port without the settling pause; the first and third
      // reopen it.
      if (i != 1) {
        bench.Open(e.divisor);
        bench.Pause(100);
      }
      bench.Wake();
      bench.Send(e.phrases[i] + LowFirst(e.word), e.gapMs);
      bench.Pause(1200);
      if (bench.Started()) return;
    }
  }

  void operator()(const HexCommandEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    if (!e.command.empty()) bench.Send(e.command);
    Listen(bench, e.divisor);
  }

  void operator()(const EthernetEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    bench.Send(e.phrase);
    for (int i = 0; i < e.fillCount; ++i) {
      bench.Pause(e.fillPauseMs);
      bench.Send(Bytes({0xFF}));
    }
  }

  void operator()(const UsbEntry& e) {
    bench.Open(e.divisor);
    bench.Pause(100);
    bench.Send(e.frame);
    bench.Pause(300);
  }

  void operator()(const EntryAArgs& e) {
    if (restart) return Listen(bench, 6);
    // Two rounds over 19200, 9600 and 4800 bit/s. The delay byte is 0 at the first speed, and at
    // the others 3 in the first round and 12 in the second.
    for (int k = 0; k < 6 && !bench.Started(); ++k) {
      const int slot = k % 3;
      const std::uint8_t divisor = slot == 0 ? 6 : slot == 1 ? 12 : 24;
      const std::uint16_t word = slot == 1 ? entry::kEntryASecondWord : entry::kEntryAFirstWord;
      const std::uint8_t d = slot == 0 ? 0 : k < 3 ? 3 : 12;
      bench.Open(divisor);
      bench.Pause(60);
      bench.Wake();
      std::uint32_t wait = 1200;
      if (e.variant == 0) {
        bench.Send(e.phrase + LowFirst(word));
      } else {
        ShortStr bytes = e.phrase;
        bytes += d;
        bench.Send(bytes, 20u * d);
        // Leaves time for the delayed loader: d = 3 waits 950 ms and d = 12 waits 2300 ms, of
        // which 100 ms are taken off below.
        wait = 150u * d + 500;
        if (d != 0) {
          bench.Pause(60);
          bench.Open(6);
        }
      }
      bench.Pause(wait - 100);
    }
  }

  void operator()(const TableEntry& e) {
    if (restart) return Listen(bench, e.restartDivisor);
    for (const auto& attempt : e.attempts) {
      bench.Open(attempt.divisor, attempt.parity);
      bench.Pause(100);
      bench.Wake();
      if (row.gatewayChannel != 0) bench.Pause(125);
      ShortStr bytes = e.phrase;
      bytes += attempt.trailer[0];
      bytes += attempt.trailer[1];
      bench.Send(bytes, 200);
      // Parity is used for the phrase alone; the port returns to none before the wait for the
      // loader.
      if (attempt.parity != 'N') {
        bench.Pause(120);
        bench.Open(attempt.divisor, 'N');
      }
      bench.Pause(1600);
      if (bench.Started()) return;
    }
  }

  void operator()(const TesterEntry& e) {
    if (restart) return Listen(bench, 6);
    bench.Open(2);
    bench.Pause(100);
    bench.Wake();
    bench.Send(e.phrase + LowFirst(entry::kTesterEntryWord));
    Listen(bench, 2);
  }

  void operator()(const CardEntry& e) {
    if (restart) return Listen(bench, e.restartDivisor);
    outcome.cardAddress = ToolCardScan(bench, e, context.cardAddress);
    // If no card answered, the port stays as the scan left it.
    if (outcome.cardAddress) Listen(bench, e.loaderDivisor);
  }

  void operator()(const KeyEntry& e) {
    outcome.cipherState = ToolKeyExchange(bench, e, e.promptTimeoutMs);
  }

  void operator()(const KeyGroupEntry& e) {
    // Waking and challenge belong to the running application, so restart mode goes straight to the
    // key exchange.
    if (!restart) Wake(e);
    if (!restart && e.challenge) Challenge(*e.challenge);
    outcome.cipherState = ToolKeyExchange(bench, e.key, KeyPromptTimeout(e, context.autoQuit));
  }

  void Wake(const KeyGroupEntry& e) {
    switch (e.wake) {
      case KeyWake::kNone:
        return;
      case KeyWake::kFfRun:
        bench.Open(e.wakeDivisor);
        // The run of 256 bytes slows down at its end: 241 bytes without pauses, 13 with 50 ms
        // after each, and the last two with 200 ms.
        for (int i = 0; i < 256; ++i) {
          bench.Send(Bytes({0xFF}));
          if (i >= 241 && i <= 253) bench.Pause(50);
          if (i >= 254) bench.Pause(200);
        }
        bench.Send(e.wakePattern, e.wakeGapMs);
        bench.Pause(4);
        return;
      case KeyWake::kFfPairs:
        // A divisor of 0 keeps the port as it is.
        if (e.wakeDivisor != 0) bench.Open(e.wakeDivisor);
        for (int i = 0; i < 2; ++i) {
          bench.Send(Bytes({0xFF}));
          bench.Pause(60);
        }
        bench.Send(e.wakePattern, e.wakeGapMs);
        bench.Pause(60);
        return;
      case KeyWake::kWakeBurst:
        bench.Open(e.wakeDivisor);
        bench.Wake();
        bench.Send(e.wakePattern, e.wakeGapMs);
        bench.Pause(60);
        return;
    }
  }

  void Challenge(const ChallengeArgs& c) {
    bench.Open(1);
    bench.Pause(100);
    bench.TakeHeard();
    std::string buffer;
    const std::uint32_t limit = c.waitMs == kUntimed ? 60000 : c.waitMs;
    const std::uint32_t end = bench.NowMs() + limit;
    while (buffer.size() != 12) {
      if (bench.NowMs() > end) return;
      bench.Pause(1);
      for (char ch : bench.TakeHeard()) {
        buffer.push_back(ch);
        // Once three bytes are held they must be "ISP", or the oldest is dropped: after "xIS" the
        // buffer keeps "IS" and a following "P" completes it. A twelfth byte other than CR
        // discards the whole line.
        if (buffer.size() >= 3 && buffer.substr(0, 3) != "ISP") buffer.erase(0, 1);
        if (buffer.size() >= 12 && buffer[11] != '\r') buffer.clear();
        if (buffer.size() == 12) break;
      }
    }
    const ShortStr answer = ToolChallengeAnswer(ShortStr(buffer));
    bench.Pause(125);
    if (!c.perCharacter) return bench.Send(answer);
    for (std::size_t i = 0; i < answer.size(); ++i) {
      ShortStr message(entry::kChallengeCharPrefix95);
      message += answer[i];
      // Each character travels in its own message with its own check byte, and the pause separates
      // it from the next.
      message += Rol8(static_cast<std::uint8_t>(entry::kChallengeCharStart95 + answer[i]));
      bench.Send(message);
      bench.Pause(60);
    }
  }
};

}  // namespace

EntryOutcome RunEntry(ToolBench& bench, const DeviceEntry& row, bool restartMode,
                      const ToolContext& context) {
  const EntryStep& step = StepFor(row, restartMode);
  // The wrapping stays set on the bench after the entry, so later calls of Send use it too.
  bench.SetWrap(context.directConnection ? Wrap::kRaw : WrapFor(row), row.gatewayChannel);
  SendGatewayPrep(bench, step);
  Player player{bench, row, restartMode, context, {}};
  // The player is visited in place and not as a copy, so the outcome can be read from it
  // afterwards.
  std::visit(player, step.args);
  return player.outcome;
}

}  // namespace isp::devsim::test
