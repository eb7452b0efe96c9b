#include "link/restore_defaults.h"

#include <array>
#include <string>
#include <string_view>

#include "package/entry_constants.h"

namespace isp {

namespace {

constexpr std::array<std::uint8_t, 3> kProbeDivisors = {6, 12, 24};
constexpr int kProbeAttempts = 9;
constexpr int kRestoreAttempts = 3;
constexpr std::uint32_t kProbeReplyMs = 1200;
constexpr std::uint32_t kRestoreReplyMs = 12000;

// Collects the service line that arrives until `done` holds for it, AbortFlag
// is set or less than the floor of the countdown is left. Every "$" starts a
// new line. True when `done` held.
template <typename Done>
bool AwaitServiceLine(Link& link, std::uint32_t waitCount, Done done) {
  link.WaitCount = waitCount;
  std::string line;
  do {
    link.TimeSlice();
    std::uint8_t b = 0;
    if (link.ISPread(b)) {
      if (b == '$') line.clear();
      line.push_back(static_cast<char>(b));
      if (done(line)) return true;
    }
  } while (!link.AbortFlag && link.WaitCount >= Link::kWaitFloorMs);
  return false;
}

bool Probe(Link& link) {
  int attempt = 0;
  do {
    link.line().RSinit(kProbeDivisors[attempt % kProbeDivisors.size()], 'N');
    link.line().RSclear(100);
    link.ISPsend(ShortStr(entry::kServiceProbeRequest), 0);
    link.line().RSclear(0);
    if (AwaitServiceLine(link, kProbeReplyMs,
                         [](std::string_view line) { return line == entry::kServiceProbeReply; }))
      return true;
  } while (!link.AbortFlag && ++attempt < kProbeAttempts);
  return false;
}

bool Restore(Link& link) {
  int attempt = 0;
  do {
    link.TimeSlice();
    link.ISPsend(ShortStr(entry::kServiceRestoreCommand), 0);
    link.line().RSclear(0);
    if (AwaitServiceLine(link, kRestoreReplyMs, [](std::string_view line) {
          return line.starts_with(entry::kServiceRestoreReplyPrefix) && line.ends_with("\r\n");
        }))
      return true;
  } while (!link.AbortFlag && ++attempt < kRestoreAttempts);
  return false;
}

}  // namespace

bool RestoreDefaults(Link& link) {
  const bool confirmed = Probe(link) && Restore(link);
  link.line().RSdone();
  return confirmed;
}

}  // namespace isp
