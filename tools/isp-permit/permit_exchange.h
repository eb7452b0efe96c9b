#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/short_string.h"

namespace isp::permit {

// A request is at least this long: the text is padded to 220 bytes before
// its 4-byte hash.
inline constexpr std::size_t kMinRequestLength = 224;

// What a request asks, read from its layout: the challenge (bytes 1 to 12),
// then from byte 29 the device's program and from byte 125 the new one, each
// as "device name vdescription" padded with blanks.
struct PermitRequest {
  ShortStr challenge;
  std::string deviceProgram;  // without the padding
  std::string fileProgram;
  // As the updater judged them (the language marker, else the text); 255: none.
  std::uint8_t deviceLanguage = 255;
  std::uint8_t fileLanguage = 255;
};

// The request that the scrambled `received` bytes hold, when they are one
// whole request: the request phrase in place and the hash right. Nothing for
// anything else, among them a request still arriving.
std::optional<PermitRequest> ReadRequest(const std::string& received, std::uint32_t hashSeed);

// How the server answers. All but kGrant exist so that tests and a service
// lab can show what a client does with a bad server.
enum class ReplyMode {
  kGrant,      // the proper reply
  kWrongHash,  // the proper reply with one bit of its hash flipped
  kShort,      // the proper reply without its last byte
  kSilent,     // no reply; the connection is left open
};

// The scrambled reply to the request that carried `challenge`: the 4 `filler`
// bytes, the challenge, the answer phrase (the refusal phrase when not
// `granted`), and the hash of those 28 bytes; changed as `mode` says. Empty
// for kSilent.
std::string MakeReply(const ShortStr& challenge, ReplyMode mode, std::uint32_t hashSeed,
                      const std::array<std::uint8_t, 4>& filler, bool granted = true);

}  // namespace isp::permit
