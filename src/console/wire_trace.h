#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "seams/host.h"
#include "seams/serial_port.h"

namespace isp {

// A serial port that writes down everything that passes it: every byte
// either way with the milliseconds since the trace began and its direction
// ("->" to the device, "<-" from it), the opens, closes and modem lines.
// Bytes read within the same millisecond share a line. It sees only the
// wire, never a package secret.
class TracingSerialPort final : public SerialPort {
 public:
  static constexpr std::size_t kBytesPerLine = 16;

  TracingSerialPort(SerialPort& port, Host& clock, std::ostream& out)
      : port_(port), clock_(clock), out_(out), start_(clock.TickCount()) {}
  ~TracingSerialPort() override { FlushReceived(); }
  TracingSerialPort(const TracingSerialPort&) = delete;
  TracingSerialPort& operator=(const TracingSerialPort&) = delete;

  std::vector<std::string> ListPorts() override { return port_.ListPorts(); }
  bool SamePort(const std::string& a, const std::string& b) override {
    return port_.SamePort(a, b);
  }
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override;
  void Close() override;
  bool IsOpen() const override { return port_.IsOpen(); }
  bool ReadByte(std::uint8_t& b) override;
  bool Write(const std::uint8_t* data, std::size_t count) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Cts() override { return port_.Cts(); }
  bool WaitReadable(int ms) override;
  bool ReadsInEventLoop() const override { return port_.ReadsInEventLoop(); }

 private:
  std::uint32_t Elapsed() { return clock_.TickCount() - start_; }
  // A line of the trace: the time stamp, then `text`.
  void Note(std::uint32_t at, const std::string& text);
  // Bytes in hexadecimal, then as text with "." for what does not print.
  void NoteBytes(std::uint32_t at, const char* direction, const std::uint8_t* data,
                 std::size_t count, const std::string& suffix = {});
  void FlushReceived();

  SerialPort& port_;
  Host& clock_;
  std::ostream& out_;
  std::uint32_t start_;
  std::vector<std::uint8_t> received_;  // read and not yet written down
  std::uint32_t receivedAt_ = 0;
};

}  // namespace isp
