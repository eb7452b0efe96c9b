// The entry of the monitoring cards, which share one line and are told apart
// by an address 0..15 at the start of every message.
#include <string>

#include "devices/entry_constants.h"
#include "run/entry/entry_routines.h"

namespace isp {

namespace {

constexpr std::uint8_t kCardDivisor = 24;
constexpr char kCardParity = 'E';
constexpr std::uint8_t kAddressCount = 16;
// A card address with this added marks the card that answered.
constexpr std::uint8_t kFoundMark = 128;
// A reply ends after this much silence; a request is unanswered after the longer.
constexpr std::uint16_t kReplyEndsMs = 150;
constexpr std::uint16_t kUnansweredMs = 600;

// What one address says within a listening period.
class CardListener {
 public:
  CardListener(Link& link, const CardEntry& card) : link_(link), card_(card) {}

  // Listens until a reply ended, the expected answer came or the line stayed
  // silent (done), or until the run is aborted.
  WaitEnd Listen(std::uint8_t addr) {
    reply_.clear();
    auto last = Now();
    return link_.WaitUntil(
        [&] {
          const auto now = Now();
          std::uint8_t b = 0;
          if (link_.ISPread(b)) {
            reply_.push_back(static_cast<char>(b));
            last = now;
          }
          // A reply starts with a card address; anything above is noise.
          while (!reply_.empty() && static_cast<std::uint8_t>(reply_[0]) >= kAddressCount)
            reply_.erase(0, 1);
          const auto idle = static_cast<std::uint16_t>(now - last);
          return (!reply_.empty() && idle > kReplyEndsMs) || Answered(addr) || idle > kUnansweredMs;
        },
        RunControl::kNoFloor);
  }

  // The card at `addr` answered with one of the answer words.
  bool Answered(std::uint8_t addr) const {
    return Is(addr, card_.answer) || (!card_.altAnswer.empty() && Is(addr, card_.altAnswer));
  }
  const std::string& Reply() const { return reply_; }

 private:
  std::uint16_t Now() { return static_cast<std::uint16_t>(link_.host().TickCount()); }
  bool Is(std::uint8_t addr, const ShortStr& word) const {
    return !reply_.empty() && static_cast<std::uint8_t>(reply_[0]) == addr &&
           reply_.substr(1) == word.str();
  }

  Link& link_;
  const CardEntry& card_;
  std::string reply_;
};

// Scans for the card and leaves in `found` where the scan stopped: the card's
// address plus kFoundMark, or a smaller value when no card answered. False
// when an abort ended a listening period; the routine then returns at once.
bool ScanCards(Link& link, EntryState& state, const CardEntry& card, StatusSink& status,
               std::uint8_t& found) {
  const bool scan = state.cardAddress == EntryState::kEveryCardAddress;
  const bool alternating = !card.altRequest.empty();
  bool next = true, sent = false, toggle = false, advance = false;
  std::uint8_t addr = state.cardAddress;
  CardListener listener(link, card);
  do {
    // With two request words each address is asked with both before the scan moves on.
    if (next && scan && (!alternating || addr == EntryState::kEveryCardAddress || advance)) ++addr;
    if (addr >= kAddressCount) break;
    if (scan) status.Outcome(Verdict::kNone, "#" + std::to_string(addr));
    if (listener.Listen(addr) == WaitEnd::kAborted) return false;
    next = false;
    if (listener.Answered(addr)) {
      addr = static_cast<std::uint8_t>(addr + kFoundMark);
    } else if (!listener.Reply().empty()) {
      // The card that answered something else is told its address and "!".
      link.ISPsend(ShortStr{static_cast<std::uint8_t>(listener.Reply()[0]), entry::kCardToldMark},
                   0);
    } else if (sent) {
      next = true;  // the request went unanswered
      sent = false;
    } else {
      link.ISPsend(ShortStr{addr} + (!alternating || toggle ? card.request : card.altRequest), 0);
      toggle = !toggle;
      advance = !toggle;
      sent = true;
    }
  } while (addr < kAddressCount);
  found = addr;
  return true;
}

}  // namespace

WaitEnd ISPentryCard(Link& link, const EntryOptions& options, EntryState& state,
                     const CardEntry& card, StatusSink& status) {
  // A card at a fixed address is asked until it answers: without a limit of
  // the run's, only Stop ends that.
  link.control().Arm(options.CountdownFor(kUntimed));
  if (!options.restartMode) {
    SerialLine& line = link.line();
    line.RSinit(kCardDivisor, kCardParity);
    link.RSclear(100);
    std::uint8_t found = 0;
    if (!ScanCards(link, state, card, status, found)) return WaitEnd::kAborted;
    if (found < kFoundMark) {
      // No card: the ready exchange fails on its own time-out.
      link.control().Arm(EntryOptions::kPromptWaitMs);
      return WaitEnd::kTimedOut;
    }
    state.cardAddress = static_cast<std::uint8_t>(found - kFoundMark);
  }
  link.line().RSinit(options.restartMode ? card.restartDivisor : card.loaderDivisor, 'N');
  link.RSclear(0);
  const WaitEnd end = AwaitPrompt(link, options.FinalCountdown(options.restartMode));
  if (end != WaitEnd::kAborted) return end;
  // A prompt that did not come does not end the run here: the ready exchange decides.
  link.control().ClearAbort();
  return WaitEnd::kTimedOut;
}

}  // namespace isp
