#pragma once

#include <string>
#include <vector>

#include "seams/serial_port.h"

namespace isp::wingui {

// The harness's serial ports: COM1, COM3 and COM5 are listed, COM3 is held
// by another program (it does not open), and nothing ever answers.
class HarnessPort final : public SerialPort {
 public:
  std::vector<std::string> ListPorts() override { return {"COM5", "COM1", "COM3"}; }
  bool Open(const std::string& name, std::uint32_t, Parity) override {
    open_ = name != "COM3";
    return open_;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool ReadByte(std::uint8_t&) override { return false; }
  bool Write(const std::uint8_t*, std::size_t) override { return open_; }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool Cts() override { return false; }
  bool WaitReadable(int) override { return false; }

 private:
  bool open_ = false;
};

}  // namespace isp::wingui
