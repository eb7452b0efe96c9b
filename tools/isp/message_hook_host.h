#pragma once

#include <functional>

#include "seams/host.h"

namespace isp {

// A host through which the window takes part in every turn of the message
// loop that the core makes: it draws the shell's state just before its
// messages are processed, so that a change (AllDisable, AllEnable) shows at
// once, also before a wait that sleeps until the next message.
class MessageHookHost final : public Host {
 public:
  explicit MessageHookHost(Host& host) : host_(host) {}

  std::function<void()> beforeMessages;

  std::uint32_t TickCount() override { return host_.TickCount(); }
  void Sleep(std::uint32_t ms) override { host_.Sleep(ms); }
  void ProcessMessages() override {
    if (beforeMessages) beforeMessages();
    host_.ProcessMessages();
  }
  void WaitForInput(SerialPort* port, std::uint32_t ms) override {
    if (beforeMessages) beforeMessages();
    host_.WaitForInput(port, ms);
  }
  std::uint32_t Random(std::uint32_t below) override { return host_.Random(below); }

 private:
  Host& host_;
};

}  // namespace isp
