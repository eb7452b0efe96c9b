#pragma once

// A port between the link and the device that remembers every byte that
// went out and every byte that came in, and tells whoever watches when a
// byte was read and when the link is about to wait for input.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "seams/serial_port.h"

namespace isp::testkit {

class RecordingPort final : public SerialPort {
 public:
  explicit RecordingPort(SerialPort& inner) : inner_(inner) {}

  std::vector<std::uint8_t> written;
  std::vector<std::uint8_t> read;
  std::function<void()> afterRead;
  std::function<void(int ms)> beforeWait;

  std::vector<std::string> ListPorts() override { return inner_.ListPorts(); }
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override {
    return inner_.Open(name, baud, parity);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool ReadByte(std::uint8_t& b) override {
    if (!inner_.ReadByte(b)) return false;
    read.push_back(b);
    if (afterRead) afterRead();
    return true;
  }
  bool Write(const std::uint8_t* data, std::size_t count) override {
    written.insert(written.end(), data, data + count);
    return inner_.Write(data, count);
  }
  void SetDtr(bool on) override { inner_.SetDtr(on); }
  void SetRts(bool on) override { inner_.SetRts(on); }
  bool Cts() override { return inner_.Cts(); }
  bool WaitReadable(int ms) override {
    if (beforeWait) beforeWait(ms);
    return inner_.WaitReadable(ms);
  }

 private:
  SerialPort& inner_;
};

}  // namespace isp::testkit
