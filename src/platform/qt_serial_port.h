#pragma once

#include <QSerialPort>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/serial_port.h"

namespace isp {

// The product's serial line, over QSerialPort. Construct it after the
// QCoreApplication: the port's notifiers belong to the application's thread.
//
// The list offers the system's ports (COM3 on Windows, /dev/ttyUSB0 on Linux)
// and the extra ports of the settings: paths of lines the system does not
// list, such as pseudo-terminals and virtual ports. Every listed name is one
// that Open accepts.
//
// Reception needs no event loop: received bytes are moved into the port's
// buffer whenever ReadByte or WaitReadable finds the driver holding some, and
// the application's event loop, when it runs, fills the same buffer; so no
// byte is lost or reordered. Since the loop reads the port, a host that
// blocks in the loop wakes when a byte arrives.
//
// A port whose device goes away while open (a USB adapter pulled, the far
// end of a pseudo-terminal closed) counts as closed from then on: IsOpen is
// false, writes report failure, and Close releases it.
class QtSerialPort final : public SerialPort {
 public:
  explicit QtSerialPort(std::vector<std::string> extraPorts = {});
  ~QtSerialPort() override;

  // Replaces the extra ports; they take effect at the next ListPorts.
  void SetExtraPorts(std::vector<std::string> extraPorts);

  std::vector<std::string> ListPorts() override;
  bool SamePort(const std::string& a, const std::string& b) override;
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override;
  void Close() override;
  bool IsOpen() const override;
  bool ReadByte(std::uint8_t& b) override;
  bool Write(const std::uint8_t* data, std::size_t count) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Cts() override;
  bool WaitReadable(int ms) override;
  bool ReadsInEventLoop() const override { return IsOpen(); }

 private:
  // Moves what the driver holds into the port's buffer, waiting at most `ms`
  // for a first byte; true when the buffer then holds a byte.
  bool FillFromDriver(int ms);
  // Hands the queued output to the driver now instead of at the next turn of
  // the event loop.
  void PushQueuedOutput();
  // Lets the last written bytes leave the line before its settings change.
  void DrainOutput();

  QSerialPort port_;
  std::vector<std::string> extraPorts_;
  std::uint32_t baud_ = 0;
  // The device went away while open: no more reads or writes are tried
  // until the port is closed.
  bool lost_ = false;
};

}  // namespace isp
