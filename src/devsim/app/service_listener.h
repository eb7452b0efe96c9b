#pragma once

#include <cstdint>
#include <string>

#include "devsim/app/listener.h"

namespace isp::devsim {

// The application's service protocol: lines that begin with "$" and end
// with CR LF. It answers the probe with the probe reply and the restore
// command with a line that begins with the restore-reply prefix, restoring
// its default settings.
class ServiceListener : public Listener {
 public:
  Reaction Hear(std::uint8_t byte, std::uint32_t nowMs) override;

 private:
  static constexpr std::size_t kLongestLine = 64;
  std::string line_;
};

}  // namespace isp::devsim
