#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "seams/host.h"
#include "seams/serial_port.h"

namespace isp {

// The byte operations over the one serial port of the tool: open at a line
// speed, queue and write bytes, poll received bytes one at a time, drive the
// modem lines. (Discarding input for a while is a wait: the link's RSclear.)
// Every operation does nothing when no port is open, so a run that was
// stopped cannot fail on a late write.
//
// A port whose device goes away while open (a USB adapter pulled) is lost:
// its writes do not go out and it hears nothing. The line remembers that
// until it closes or opens a port, so that the waits of the link can end.
class SerialLine {
 public:
  static constexpr std::size_t kTxBufferSize = 1024;
  static constexpr std::uint32_t kBaseBaud = 115200;

  SerialLine(SerialPort& port, Host& host) : port_(port), host_(host) {}

  // The chosen port; empty when none is chosen. RSinit opens this one. The
  // port list writes it when the operator picks a port, the command line
  // when it names one.
  const ShortStr& ChosenPort() const { return chosenPort_; }
  void SetChosenPort(const ShortStr& name) { chosenPort_ = name; }

  // The system's port names, as the platform lists them.
  std::vector<std::string> SystemPorts() { return port_.ListPorts(); }
  bool SamePort(const std::string& a, const std::string& b) { return port_.SamePort(a, b); }

  // Opens `name` for exclusive use at 115200 / divisor bit/s; parity "E" even,
  // "O" odd (either case), anything else none. DTR and RTS are down after it.
  // A divisor of 0 fails.
  bool RSopen(const ShortStr& name, std::uint16_t divisor, char parity);
  // Empties the transmit buffer, opens the chosen port and raises DTR and
  // RTS. False with no chosen port (an open port then stays open) or when the
  // port does not open (it is then closed).
  bool RSinit(std::uint16_t divisor, char parity);
  // Closes the port, also one that was lost.
  void RSdone();
  bool IsOpen() const { return port_.IsOpen(); }
  // The open port was lost: a write did not go out, or the port closed
  // itself. Cleared by RSdone and by the next open.
  bool PortLost() const { return lost_ || (opened_ && !port_.IsOpen()); }

  // Takes one received byte when one is waiting; never waits.
  bool RSread(std::uint8_t& b);
  // Queues bytes, writing the buffer out whenever it is full.
  void RSadd(const ShortStr& s) { RSadd(std::span(s.data(), s.size())); }
  void RSadd(std::span<const std::uint8_t> bytes);
  // Writes the queued bytes in one write; a write that does not go out
  // marks the port lost.
  void RSflush();
  void RSwrite(const ShortStr& s) {
    RSadd(s);
    RSflush();
  }
  bool RSgetCTS();
  void RSsetDTR() { SetLine(&SerialPort::SetDtr, true); }
  void RSclrDTR() { SetLine(&SerialPort::SetDtr, false); }
  void RSsetRTS() { SetLine(&SerialPort::SetRts, true); }
  void RSclrRTS() { SetLine(&SerialPort::SetRts, false); }

  // Blocks for at most `ms` until a byte can be read or a message for the
  // window comes, so that waits sleep instead of spinning; with no port open
  // only a message ends it early.
  void AwaitInput(int ms);

  std::uint16_t TxCount() const { return txCount_; }

 private:
  void SetLine(void (SerialPort::*set)(bool), bool on) {
    if (IsOpen()) (port_.*set)(on);
  }

  SerialPort& port_;
  Host& host_;
  ShortStr chosenPort_;
  std::array<std::uint8_t, kTxBufferSize> txBuffer_{};
  std::uint16_t txCount_ = 0;
  bool opened_ = false;  // a port was opened here and not closed since
  bool lost_ = false;    // a write to it did not go out
};

}  // namespace isp
