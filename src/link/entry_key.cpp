// The key exchange of the loaders that agree a cipher state with the tool.
#include <string>

#include "common/protocol_constants.h"
#include "link/entry_routines.h"

namespace isp {

namespace {

constexpr std::size_t kAnnouncement = 8;  // the loader announces itself with eight prompts
constexpr std::size_t kReplyLength = 8;
constexpr std::uint32_t kReplyMs = 1200;

// Waits for the loader's run of prompts; false when AbortFlag ended the wait.
bool AwaitAnnouncement(Link& link, std::uint32_t waitCount) {
  link.WaitCount = waitCount;
  const std::string announcement(kAnnouncement, '?');
  std::string last;
  while (last != announcement) {
    link.TimeSlice();
    if (link.AbortFlag) return false;
    std::uint8_t b = 0;
    if (!link.ISPread(b)) continue;
    last.push_back(static_cast<char>(b));
    if (last.size() > kAnnouncement) last.erase(0, 1);
  }
  return true;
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

// Collects the loader's eight-byte reply; false when AbortFlag ended the wait.
bool AwaitKeyReply(Link& link, ShortStr& reply) {
  link.WaitCount = kReplyMs;
  while (reply.size() < kReplyLength) {
    link.TimeSlice();
    if (link.AbortFlag) return false;
    std::uint8_t b = 0;
    if (link.ISPread(b)) reply += b;
  }
  return true;
}

// The exchange itself; false when AbortFlag ended it.
bool ExchangeKeys(Link& link, const EntryOptions& options, const KeyEntry& key) {
  if (!key.keepPort) link.line().RSinit(key.exchangeDivisor, 'N');
  if (!AwaitAnnouncement(link, options.WaitCountFor(key.promptTimeoutMs))) return false;
  link.line().RSclear(static_cast<std::uint16_t>(50 + link.host().Random(50)));

  const ShortStr request = KeyRequest(link);
  link.cipher.state = protocol::kKeyExchangeStart;
  link.cipher.on = true;
  link.ISPcommand(request);

  ShortStr reply;
  if (!AwaitKeyReply(link, reply)) return false;
  // The loader's state is in reply bytes 5 to 8, the least significant first.
  link.cipher.state = 0;
  for (int i = 0; i < 4; ++i) link.cipher.state |= std::uint32_t{reply[4 + i]} << (8 * i);
  const auto& confirmation = protocol::kKeyConfirmation;
  link.ISPcommand(ShortStr::FromBytes(confirmation.data(), confirmation.size()));
  return true;
}

}  // namespace

void ISPentryKey(Link& link, const EntryOptions& options, const KeyEntry& key) {
  if (key.skipExchange) {
    if (!key.keepPort) link.line().RSinit(key.skipDivisor, 'N');
  } else if (!ExchangeKeys(link, options, key)) {
    return;
  }
  link.line().RSclear(0);
  AwaitPrompt(link, options.FinalWaitCount(key.untimedFinal));
}

}  // namespace isp
