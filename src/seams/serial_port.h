#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace isp {

enum class Parity : std::uint8_t { kNone, kEven, kOdd };

// One serial line as the link layer sees it. The product uses the Qt adapter
// (src/platform); the tests use fakes and the simulated devices' lines.
// Eight data bits and one stop bit always.
class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // The system's port names (such as COM3 or /dev/ttyUSB0), in no particular order.
  virtual std::vector<std::string> ListPorts() = 0;
  // Whether two names lead to the same port: a bare system name and its
  // device path, or a link and what it leads to, are one port. Names that
  // lead nowhere name no port at all.
  virtual bool SamePort(const std::string& a, const std::string& b) { return a == b; }
  // Opens the named port for exclusive use; DTR and RTS are down afterwards.
  virtual bool Open(const std::string& name, std::uint32_t baud, Parity parity) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Takes one received byte if one is waiting; never waits.
  virtual bool ReadByte(std::uint8_t& b) = 0;
  // Hands the bytes to the line. False when they did not go out: the port is
  // not open, or its device has gone (a USB adapter pulled). A port whose
  // device has gone stays useless until it is closed.
  virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool Cts() = 0;
  // Blocks until a byte can be read or `ms` milliseconds have passed; true
  // when a byte is waiting. Pacing uses it so that waits do not spin.
  virtual bool WaitReadable(int ms) = 0;
  // True when the port takes in received bytes as the application's event
  // loop turns, so that a host blocking in that loop wakes for a byte. A host
  // waits on any other port with WaitReadable.
  virtual bool ReadsInEventLoop() const { return false; }
};

}  // namespace isp
