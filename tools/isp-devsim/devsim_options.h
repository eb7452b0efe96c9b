#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace isp::devsim::tool {

// A command line that cannot be served: the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One --fault NAME[=VALUE].
struct FaultOption {
  std::string name;
  std::optional<std::string> value;
};

// The command line of isp-devsim, as given.
struct DevsimOptions {
  std::uint8_t deviceType = 0;
  std::string linkPath;
  std::optional<std::string> imagePath;
  std::optional<std::string> version;
  std::optional<std::string> date;
  std::optional<std::string> language;
  std::optional<std::string> imageClass;
  std::optional<std::string> loaderVersion;  // "1.06", or "old" for the fixed reply
  bool powerCycle = false;
  std::vector<FaultOption> faults;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> dumpPath;
  // The devices that follow the first, each with its image, and when they
  // are swapped (DeviceSeries).
  std::vector<std::string> nextImagePaths;
  std::optional<std::uint32_t> swapStayMs;
  std::optional<std::uint32_t> swapIdleMs;
  std::optional<std::uint32_t> swapGapMs;
  std::optional<std::string> settingsPath;
  std::optional<std::uint8_t> cardAddress;
  std::optional<std::uint8_t> listenDivisor;
  std::optional<std::uint32_t> serviceAfterMs;
  bool directConnection = false;
  bool loaderNeverPrompts = false;
  bool help = false;
};

// Throws UsageError for an unknown option, a missing or malformed value, or
// options that do not go together.
DevsimOptions ParseDevsimOptions(const std::vector<std::string>& args);

extern const char* const kDevsimHelp;

}  // namespace isp::devsim::tool
