// The key exchange of the loaders that agree a cipher state with the tool.
#include <string>

#include "common/protocol_constants.h"
#include "run/entry/entry_routines.h"

namespace isp {

namespace {

constexpr std::size_t kAnnouncement = 8;  // the loader announces itself with eight prompts
constexpr std::size_t kReplyLength = 8;
constexpr std::uint32_t kReplyMs = 1200;

// Waits for the loader's run of prompts; ends done or aborted.
WaitEnd AwaitAnnouncement(Link& link, std::uint32_t countdownMs) {
  const std::string announcement(kAnnouncement, '?');
  std::string last;
  return link.WaitUntil(
      countdownMs,
      [&] {
        std::uint8_t b = 0;
        if (!link.ISPread(b)) return false;
        last.push_back(static_cast<char>(b));
        if (last.size() > kAnnouncement) last.erase(0, 1);
        return last == announcement;
      },
      RunControl::kNoFloor);
}

// The key request: a byte of the clock, three bytes of the tool's current
// cipher state (the state taken as a signed number, divided rounding toward
// zero) and the filler.
ShortStr KeyRequest(Link& link) {
  const auto signedState = static_cast<std::int32_t>(link.cipher.state);
  ShortStr request{static_cast<std::uint8_t>(link.host().TickCount()), link.cipher.StateByte(0),
                   static_cast<std::uint8_t>(signedState / 256),
                   static_cast<std::uint8_t>(signedState / 65536)};
  for (const std::uint8_t b : protocol::kKeyRequestFiller) request += b;
  return request;
}

// Collects the loader's eight-byte reply; ends done or aborted.
WaitEnd AwaitKeyReply(Link& link, ShortStr& reply) {
  return link.WaitUntil(
      kReplyMs,
      [&] {
        std::uint8_t b = 0;
        if (link.ISPread(b)) reply += b;
        return reply.size() >= kReplyLength;
      },
      RunControl::kNoFloor);
}

// The exchange itself; false when the run was aborted.
bool ExchangeKeys(Link& link, const EntryOptions& options, const KeyEntry& key) {
  if (!key.keepPort) link.line().RSinit(key.exchangeDivisor, 'N');
  if (AwaitAnnouncement(link, options.CountdownFor(key.promptTimeoutMs)) == WaitEnd::kAborted) {
    return false;
  }
  link.RSclear(static_cast<std::uint16_t>(50 + link.host().Random(50)));

  const ShortStr request = KeyRequest(link);
  link.cipher.state = protocol::kKeyExchangeStart;
  link.cipher.on = true;
  link.ISPcommand(request);

  ShortStr reply;
  if (AwaitKeyReply(link, reply) == WaitEnd::kAborted) return false;
  // The loader's state is in reply bytes 5 to 8, the least significant first.
  link.cipher.state = 0;
  for (int i = 0; i < 4; ++i) link.cipher.state |= std::uint32_t{reply[4 + i]} << (8 * i);
  const auto& confirmation = protocol::kKeyConfirmation;
  link.ISPcommand(ShortStr::FromBytes(confirmation.data(), confirmation.size()));
  return true;
}

}  // namespace

WaitEnd ISPentryKey(Link& link, const EntryOptions& options, const KeyEntry& key) {
  if (key.skipExchange) {
    if (!key.keepPort) link.line().RSinit(key.skipDivisor, 'N');
  } else if (!ExchangeKeys(link, options, key)) {
    return WaitEnd::kAborted;
  }
  link.RSclear(0);
  return AwaitPrompt(link, options.FinalCountdown(key.untimedFinal));
}

}  // namespace isp
