// The permission server's endpoint line, "host:port", as the file gives it.
#include <string_view>

#include "run/permission_endpoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto endpoint = isp::ParseEndpointLine(line);
  if (endpoint && (endpoint->port == 0 || endpoint->host.empty())) __builtin_trap();
  return 0;
}
