/*
 * Reads the first line of a text file, bounded in length, and parses it strictly as host and port;
 * each failure comes back as an empty optional.
 */
#include "run/permission_endpoint.h"

#include <fstream>

#include "common/file_name.h"

namespace isp {

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::uint32_t kMaxPort = 65535;

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::optional<Endpoint> ParseEndpointLine(std::string_view line) {
  // Splits at the first colon, so a host that itself contains colons fails the digit check below.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view digits = line.substr(colon + 1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    // Stops before a long run of digits can overflow.
    if (port > kMaxPort) return std::nullopt;
  }
  if (port == 0) return std::nullopt;
  return Endpoint{std::string(line.substr(0, colon)), static_cast<std::uint16_t>(port)};
}

std::optional<Endpoint> ReadEndpointFile(const std::string& path) {
  // The stream reports a missing or unreadable file by its state.
  std::ifstream in(PathOfName(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  char c = 0;
  while (line.size() < kMaxLine && in.get(c)) {
    line.push_back(c);
    if (IsLineEnd(c)) break;
  }
  // Reaching the end of the file does not set bad(), so a line without a line end still counts.
  if (in.bad()) return std::nullopt;
  // With CR LF the loop stopped at the CR, so one pop is enough.
  if (!line.empty() && IsLineEnd(line.back())) line.pop_back();
  return ParseEndpointLine(line);
}

}  // namespace isp
