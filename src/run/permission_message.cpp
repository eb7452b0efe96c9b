#include "run/permission_message.h"

#include <cstddef>
#include <string_view>

#include "common/protocol_constants.h"
#include "devices/device_catalogue.h"
#include "link/scrambler.h"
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

// "name v" and the description text (the description from its byte 3), and
// the language where the text does not name it. The language marker is kept
// within the part's room, so that the parts stay where the server looks.
void AppendProgram(ShortStr& request, const ProgramDescription& description,
                   std::uint8_t language) {
  std::uint8_t code = description.deviceType;
  ShortStr name;
  DeviceName(code, name);
  ShortStr part = name;
  part += std::string_view(" v");
  part += description.AsShortStr().Sub(2, kDescriptionChars);
  std::uint8_t named = kNoLanguage;
  LangFromText(description.text, named);
  if (language != kNoLanguage && named != language) {
    const std::string marker = protocol::kPermissionLanguageMarker + LanguageName(language);
    if (part.size() + marker.size() > kDescriptionChars) {
      part.Truncate(kDescriptionChars > marker.size() ? kDescriptionChars - marker.size() : 0);
    }
    part += std::string_view(marker);
  }
  request += part;
}

void PadWithBlanks(ShortStr& s, std::size_t length) {
  while (s.size() < length && s.size() < ShortStr::kMax) s += ' ';
}

}  // namespace

ShortStr BuildPermissionRequest(const ShortStr& challenge, const ProgramDescription& device,
                                const ProgramDescription& file, std::uint32_t hashSeed,
                                std::uint8_t deviceLanguage, std::uint8_t fileLanguage) {
  ShortStr request = challenge;
  request += std::string_view(protocol::kPermissionRequestPhrase);
  AppendProgram(request, device, deviceLanguage);
  PadWithBlanks(request, kDevicePartEnd);
  AppendProgram(request, file, fileLanguage);
  PadWithBlanks(request, kFilePartEnd);
  request += MsgHash(request, hashSeed);
  Scramble(request);
  return request;
}

PermissionAnswer ReadPermissionReply(const ShortStr& reply, const ShortStr& challenge,
                                     std::uint32_t hashSeed) {
  if (reply.size() != kReplyLength) return PermissionAnswer::kNone;
  ShortStr plain = reply;
  Descramble(plain);
  if (plain.Sub(kReplyChallengeAt, kChallengeLength) != challenge ||
      plain.Sub(kReplyHashAt) != MsgHash(plain.Sub(0, kReplyHashAt), hashSeed)) {
    return PermissionAnswer::kNone;
  }
  const ShortStr phrase = plain.Sub(kReplyPhraseAt, kReplyHashAt - kReplyPhraseAt);
  if (phrase == ShortStr(protocol::kPermissionAnswerPhrase)) return PermissionAnswer::kGranted;
  if (phrase == ShortStr(protocol::kPermissionRefusalPhrase)) return PermissionAnswer::kRefused;
  return PermissionAnswer::kNone;
}

}  // namespace isp
