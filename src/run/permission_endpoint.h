#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace isp {

// Name of the file beside the executable that names the permission server.
inline constexpr char kEndpointFileName[] = "ISS.txt";

// A permission server's address.
struct Endpoint {
  std::string host;
  std::uint16_t port = 0;
  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// "host:port": a non-empty host, then after the first ":" nothing but decimal
// digits making 1 to 65535. Anything else names no endpoint.
std::optional<Endpoint> ParseEndpointLine(std::string_view line);

// The endpoint on the first line of the file at `path` (at most 255 bytes, one
// trailing CR or LF dropped). Nothing when the file is missing, unreadable or
// its line is malformed; never throws.
std::optional<Endpoint> ReadEndpointFile(const std::string& path);

}  // namespace isp
