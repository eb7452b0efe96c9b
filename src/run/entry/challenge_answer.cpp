/*
 * Waits for the loader's challenge line, computes the answer from its eight bytes and sends it.
 * The receive buffer drops noise until it starts with the prefix and is full at twelve bytes
 * ending in CR. The answer goes out in one piece or as separate checked characters, as the
 * challenge arguments say.
 */
#include "run/entry/challenge_answer.h"

#include <array>
#include <string>

#include "common/wrap_math.h"
#include "devices/entry_constants.h"

namespace isp {

namespace {

constexpr std::size_t kLineLength = 12;  // "ISP", eight bytes, CR
constexpr std::uint32_t kAnswerPauseMs = 125;
constexpr std::uint32_t kCharacterPauseMs = 60;

// Collects the challenge line: a buffer that restarts whenever it cannot be
// the start of a line. Ends done or aborted.
WaitEnd AwaitChallengeLine(Link& link, std::uint32_t countdownMs, std::string& line) {
  line.clear();
  return link.WaitUntil(
      countdownMs,
      [&] {
        std::uint8_t b = 0;
        if (link.ISPread(b)) line.push_back(static_cast<char>(b));
        // Each poll adds at most one byte, so dropping one is enough: "XIS" becomes "IS", and the
        // next P completes "ISP".
        if (line.size() >= entry::kChallengePrefix.size() &&
            !line.starts_with(entry::kChallengePrefix))
          line.erase(0, 1);
        if (line.size() >= kLineLength && line[kLineLength - 1] != '\r') line.clear();
        return line.size() == kLineLength;
      },
      RunControl::kNoFloor);
}

}  // namespace

ShortStr ChallengeAnswer(std::string_view line) {
  std::array<std::uint8_t, entry::kChallengeBytes> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(line[entry::kChallengePrefix.size() + i]);
  std::uint8_t key = entry::kChallengeKeyStart;
  for (int pass = 0; pass < entry::kChallengePasses; ++pass) {
    for (auto& v : bytes) {
      // Swaps the two halves of the byte: 0x3A becomes 0xA3.
      const auto swapped = static_cast<std::uint8_t>((v & 0x0F) << 4 | v >> 4);
      v = static_cast<std::uint8_t>(swapped + key);
      // The next key comes from the byte just transformed and carries over into the next pass, so
      // the order of bytes and passes matters.
      key = static_cast<std::uint8_t>(~v + entry::kChallengeKeyIncrement);
    }
  }
  ShortStr answer(entry::kChallengeAnswerWord);
  for (const std::uint8_t v : bytes) answer += v;
  answer += std::uint8_t{'\r'};
  return answer;
}

bool AnswerTextChallenge(Link& link, const ChallengeArgs& challenge, const EntryOptions& options) {
  link.line().RSinit(1, 'N');
  link.RSclear(100);
  std::string line;
  if (AwaitChallengeLine(link, options.CountdownFor(challenge.waitMs), line) == WaitEnd::kAborted) {
    return false;
  }
  const ShortStr answer = ChallengeAnswer(line);
  if (link.Pause(kAnswerPauseMs) == WaitEnd::kAborted) return false;
  if (!challenge.perCharacter) {
    link.ISPsend(answer, 0);
    return true;
  }
  for (std::size_t i = 0; i < answer.size(); ++i) {
    const std::uint8_t ch = answer[i];
    // The check depends on this character alone, not on those sent before it; the closing CR gets
    // one too.
    const std::uint8_t check = Rol8(static_cast<std::uint8_t>(entry::kChallengeCharStart95 + ch));
    link.ISPsend(ShortStr(entry::kChallengeCharPrefix95) + ShortStr{ch, check}, 0);
    if (link.Pause(kCharacterPauseMs) == WaitEnd::kAborted) return false;
  }
  return true;
}

}  // namespace isp
