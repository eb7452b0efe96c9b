#pragma once

#include <cstdint>
#include <string>

#include "common/short_string.h"
#include "package/program_header.h"

namespace isp {

// The two messages of the language-change permission exchange.
//
// Request, before scrambling: the 12-byte challenge, the request phrase, the
// device's name, " v" and its program description (from byte 29, padded with
// blanks to 124 bytes), the same for the file's program (padded to 220
// bytes), and the message hash of all that. The hash leaves out the last 4
// bytes of its text, so with the usual 220 bytes it covers bytes 1 to 216.
//
// Reply, after descrambling: exactly 32 bytes; bytes 1 to 4 are free, 5 to 16
// echo the challenge, 17 to 28 hold the answer phrase and 29 to 32 the hash
// of bytes 1 to 28 (which covers bytes 1 to 24).

// The scrambled request, normally 224 bytes. `challenge` is the run's 12 bytes.
// A program whose language (kNoLanguage: unknown) its description text does
// not name gets the language marker and the language's name after the text,
// so that the server judges by the language the updater judged by.
ShortStr BuildPermissionRequest(const ShortStr& challenge, const ProgramDescription& device,
                                const ProgramDescription& file, std::uint32_t hashSeed,
                                std::uint8_t deviceLanguage = kNoLanguage,
                                std::uint8_t fileLanguage = kNoLanguage);

// What a scrambled reply to the request that carried `challenge` says.
enum class PermissionAnswer : std::uint8_t {
  kNone,     // no reply, or not one to this request: worth another attempt
  kGranted,  // the answer phrase
  kRefused,  // the refusal phrase: a definite no
};
PermissionAnswer ReadPermissionReply(const ShortStr& reply, const ShortStr& challenge,
                                     std::uint32_t hashSeed);

// True when the scrambled `reply` grants the request that carried `challenge`.
inline bool IsPermissionGrant(const ShortStr& reply, const ShortStr& challenge,
                              std::uint32_t hashSeed) {
  return ReadPermissionReply(reply, challenge, hashSeed) == PermissionAnswer::kGranted;
}

}  // namespace isp
