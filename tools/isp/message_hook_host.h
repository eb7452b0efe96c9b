#pragma once

#include <functional>

#include "link/host.h"

namespace isp {

// A host that does one more thing whenever the window's messages are
// processed: the console looks there for Ctrl+C, as the window would for
// Escape, so that a run notices it at its next wait.
class MessageHookHost final : public Host {
 public:
  explicit MessageHookHost(Host& host) : host_(host) {}

  std::function<void()> afterMessages;

  std::uint32_t TickCount() override { return host_.TickCount(); }
  void Sleep(std::uint32_t ms) override { host_.Sleep(ms); }
  void ProcessMessages() override {
    host_.ProcessMessages();
    if (afterMessages) afterMessages();
  }
  std::uint32_t Random(std::uint32_t below) override { return host_.Random(below); }

 private:
  Host& host_;
};

}  // namespace isp
