#pragma once

#include <functional>
#include <random>

#include "seams/host.h"
#include "win32/message_pump.h"

namespace isp::wingui {

// The host of the window's development harness: the system's tick count,
// and waits that sleep until a window message or the end of the slice (the
// harness's port never has a byte to wake for).
class HarnessHost final : public Host {
 public:
  // Called before every turn of the message handling: the front end draws
  // the shell's state there.
  std::function<void()> beforeMessages;

  std::uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
  void ProcessMessages() override {
    if (beforeMessages) beforeMessages();
    PumpPendingMessages();
  }
  void WaitForInput(SerialPort*, std::uint32_t ms) override {
    if (beforeMessages) beforeMessages();
    WaitForMessagesOr({}, ms);
  }
  std::uint32_t Random(std::uint32_t below) override {
    return below == 0 ? 0 : std::uniform_int_distribution<std::uint32_t>(0, below - 1)(dice_);
  }

 private:
  std::mt19937 dice_{std::random_device{}()};
};

}  // namespace isp::wingui
