#include "run/permission_message.h"

#include <cstddef>
#include <string_view>

#include "common/protocol_constants.h"
#include "link/scrambler.h"
#include "package/device_catalogue.h"
#include "package/test_mode.h"

namespace isp {

namespace {

// Where each part of the request ends at the least.
constexpr std::size_t kDevicePartEnd = 124;
constexpr std::size_t kFilePartEnd = 220;
// How much of a description the request carries.
constexpr std::size_t kDescriptionChars = 96;

constexpr std::size_t kReplyLength = 32;
constexpr std::size_t kChallengeLength = 12;
constexpr std::size_t kReplyChallengeAt = 4;
constexpr std::size_t kReplyPhraseAt = 16;
constexpr std::size_t kReplyHashAt = 28;

// "name v" and the description text (the description from its byte 3).
void AppendProgram(ShortStr& request, const ProgramDescription& description) {
  std::uint8_t code = description.deviceType;
  ShortStr name;
  DeviceName(code, name);
  request += name;
  request += std::string_view(" v");
  request += description.AsShortStr().Sub(2, kDescriptionChars);
}

void PadWithBlanks(ShortStr& s, std::size_t length) {
  while (s.size() < length && s.size() < ShortStr::kMax) s += ' ';
}

}  // namespace

ShortStr BuildPermissionRequest(const ShortStr& challenge, const ProgramDescription& device,
                                const ProgramDescription& file, std::uint32_t hashSeed) {
  ShortStr request = challenge;
  request += std::string_view(protocol::kPermissionRequestPhrase);
  AppendProgram(request, device);
  PadWithBlanks(request, kDevicePartEnd);
  AppendProgram(request, file);
  PadWithBlanks(request, kFilePartEnd);
  request += MsgHash(request, hashSeed);
  Scramble(request);
  return request;
}

bool IsPermissionGrant(const ShortStr& reply, const ShortStr& challenge, std::uint32_t hashSeed) {
  if (reply.size() != kReplyLength) return false;
  ShortStr plain = reply;
  Descramble(plain);
  return plain.Sub(kReplyChallengeAt, kChallengeLength) == challenge &&
         plain.Sub(kReplyPhraseAt, kReplyHashAt - kReplyPhraseAt) ==
             ShortStr(protocol::kPermissionAnswerPhrase) &&
         plain.Sub(kReplyHashAt) == MsgHash(plain.Sub(0, kReplyHashAt), hashSeed);
}

}  // namespace isp
