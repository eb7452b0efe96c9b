#include "permit_exchange.h"

#include <string_view>

#include "common/protocol_constants.h"
#include "link/scrambler.h"
#include "package/program_header.h"
#include "package/test_mode.h"

namespace isp::permit {

namespace {

constexpr std::size_t kChallengeLength = 12;
constexpr std::size_t kPhraseAt = 12;
constexpr std::size_t kPhraseLength = 16;
constexpr std::size_t kDeviceAt = 28;
constexpr std::size_t kFileAt = 124;
constexpr std::size_t kHashLength = 4;

std::string WithoutTrailingBlanks(const ShortStr& s) {
  std::string text = s.str();
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The language a program part of a request names: the one after the
// language marker (what the updater judged by, where the text does not show
// it), else the first the text names.
std::uint8_t LanguageOfPart(const std::string& part) {
  const std::string_view marker = protocol::kPermissionLanguageMarker;
  if (const auto at = part.rfind(marker); at != std::string::npos) {
    const std::uint8_t code = LanguageCode(part.substr(at + marker.size()));
    if (code != kNoLanguage) return code;
  }
  std::uint8_t language = kNoLanguage;
  LangFromText(part, language);
  return language;
}

}  // namespace

std::optional<PermitRequest> ReadRequest(const std::string& received, std::uint32_t hashSeed) {
  if (received.size() < kMinRequestLength || received.size() > ShortStr::kMax) return std::nullopt;
  ShortStr plain(received);
  Descramble(plain);
  const std::size_t textLength = plain.size() - kHashLength;
  if (plain.Sub(kPhraseAt, kPhraseLength) !=
      ShortStr(std::string_view(protocol::kPermissionRequestPhrase)))
    return std::nullopt;
  // The hash goes with the text before it, of which it leaves out the last 4 bytes.
  if (plain.Sub(textLength) != MsgHash(plain.Sub(0, textLength), hashSeed)) return std::nullopt;

  PermitRequest request;
  request.challenge = plain.Sub(0, kChallengeLength);
  request.deviceProgram = WithoutTrailingBlanks(plain.Sub(kDeviceAt, kFileAt - kDeviceAt));
  request.fileProgram = WithoutTrailingBlanks(plain.Sub(kFileAt, textLength - kFileAt));
  request.deviceLanguage = LanguageOfPart(request.deviceProgram);
  request.fileLanguage = LanguageOfPart(request.fileProgram);
  return request;
}

std::string MakeReply(const ShortStr& challenge, ReplyMode mode, std::uint32_t hashSeed,
                      const std::array<std::uint8_t, 4>& filler, bool granted) {
  if (mode == ReplyMode::kSilent) return {};
  ShortStr reply = ShortStr::FromBytes(filler.data(), filler.size());
  reply += challenge;
  reply += std::string_view(granted ? protocol::kPermissionAnswerPhrase
                                    : protocol::kPermissionRefusalPhrase);
  ShortStr hash = MsgHash(reply, hashSeed);
  if (mode == ReplyMode::kWrongHash) hash.Set(3, hash[3] ^ 0x01);
  reply += hash;
  Scramble(reply);
  if (mode == ReplyMode::kShort) reply.Truncate(reply.size() - 1);
  return reply.str();
}

}  // namespace isp::permit
