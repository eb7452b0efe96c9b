/*
 * Finds the line speed at which the device answers a probe, then sends the restore command at that
 * speed. The probe leaves the port open at the speed that worked and the restore relies on it, so
 * their order matters. Both retry after a timeout but give up at once on an abort.
 */
#include "link/restore_defaults.h"

#include <array>
#include <string>
#include <string_view>

#include "devices/entry_constants.h"

namespace isp {

namespace {

constexpr std::array<std::uint8_t, 3> kProbeDivisors = {6, 12, 24};
constexpr int kProbeAttempts = 9;
constexpr int kRestoreAttempts = 3;
constexpr std::uint32_t kProbeReplyMs = 1200;
constexpr std::uint32_t kRestoreReplyMs = 12000;

// Collects the service line that arrives until `done` holds for it (done),
// the run is aborted or less than the floor is left of the countdown. Every
// "$" starts a new line.
template <typename Done>
WaitEnd AwaitServiceLine(Link& link, std::uint32_t countdownMs, Done done) {
  // Lives outside the lambda, so a reply that arrives byte by byte over several polls is still put
  // together.
  std::string line;
  return link.WaitUntil(countdownMs, [&] {
    std::uint8_t b = 0;
    if (!link.ISPread(b)) return false;
    if (b == '$') line.clear();
    line.push_back(static_cast<char>(b));
    return done(line);
  });
}

bool Probe(Link& link) {
  int attempt = 0;
  do {
    // Attempts 0, 1 and 2 use divisors 6, 12 and 24, and attempt 3 starts again at 6, so nine
    // attempts try each speed three times.
    link.line().RSinit(kProbeDivisors[attempt % kProbeDivisors.size()], 'N');
    link.RSclear(100);
    link.ISPsend(ShortStr(entry::kServiceProbeRequest), 0);
    link.RSclear(0);
    const WaitEnd end = AwaitServiceLine(link, kProbeReplyMs, [](std::string_view line) {
      return line == entry::kServiceProbeReply;
    });
    if (end == WaitEnd::kDone) return true;
    if (end == WaitEnd::kAborted) return false;
  } while (++attempt < kProbeAttempts);
  return false;
}

bool Restore(Link& link) {
  int attempt = 0;
  do {
    link.TimeSlice();
    link.ISPsend(ShortStr(entry::kServiceRestoreCommand), 0);
    link.RSclear(0);
    const WaitEnd end = AwaitServiceLine(link, kRestoreReplyMs, [](std::string_view line) {
      return line.starts_with(entry::kServiceRestoreReplyPrefix) && line.ends_with("\r\n");
    });
    if (end == WaitEnd::kDone) return true;
    if (end == WaitEnd::kAborted) return false;
  } while (++attempt < kRestoreAttempts);
  return false;
}

}  // namespace

bool RestoreDefaults(Link& link) {
  const bool confirmed = Probe(link) && Restore(link);
  link.line().RSdone();
  return confirmed;
}

}  // namespace isp
