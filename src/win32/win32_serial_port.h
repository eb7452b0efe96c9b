#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/serial_port.h"
#include "win32/unique_handle.h"

namespace isp {

// What a wait on the port blocks on.
struct ReadWait {
  bool byteWaiting = false;  // a byte can be taken now: nothing to wait for
  HANDLE event = nullptr;    // signalled once a byte came; null: no port to wait on
};

// The product's serial line on Windows, over the comm API. The port is opened
// for exclusive, overlapped use. What the driver holds is taken in with one
// read; with nothing there, a read of one byte stays pending while the
// program does other things: the driver completes it when a byte comes and
// signals its event. A wait blocks on that event together
// with whatever else it waits for (the console's end request now, the
// window's messages through MsgWaitForMultipleObjects later), so that a wait
// costs no CPU and still sees a byte at once.
//
// The list offers the ports the registry lists (HARDWARE\DEVICEMAP\SERIALCOMM)
// and the extra ports of the settings, such as virtual ports the registry
// does not name.
//
// A port whose device goes away while open (a USB adapter pulled) counts as
// closed from then on: IsOpen is false, writes report failure, and Close
// releases it.
class Win32SerialPort final : public SerialPort {
 public:
  explicit Win32SerialPort(std::vector<std::string> extraPorts = {});
  ~Win32SerialPort() override;
  Win32SerialPort(const Win32SerialPort&) = delete;
  Win32SerialPort& operator=(const Win32SerialPort&) = delete;

  std::vector<std::string> ListPorts() override;
  // Names without regard to case, with or without the "\\.\" in front.
  bool SamePort(const std::string& a, const std::string& b) override;
  // Any divisor of 115200 bit/s that the driver takes; a speed it refuses
  // fails the open, so that a run never talks at a speed it did not ask for.
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override;
  void Close() override;
  bool IsOpen() const override;
  bool ReadByte(std::uint8_t& b) override;
  bool Write(const std::uint8_t* data, std::size_t count) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Cts() override;
  bool WaitReadable(int ms) override;

  // Starts the read that a wait blocks on, unless a byte is already waiting.
  ReadWait ArmReadWait();

 private:
  // Takes a finished read's bytes in, starting a read when none is pending;
  // true when a byte is held.
  bool Fetch();
  // Ends the pending read, if any, and forgets the bytes held.
  void CancelRead();
  void Escape(DWORD function);

  std::vector<std::string> extraPorts_;
  UniqueHandle port_;
  std::uint32_t baud_ = 0;
  // The device went away while open: nothing more is tried until Close.
  bool lost_ = false;

  UniqueHandle readDone_;
  OVERLAPPED read_{};
  bool reading_ = false;
  // Bytes read and not yet handed over: [heldFrom_, heldTo_). As many as
  // the driver's input queue holds.
  std::array<std::uint8_t, 1024> incoming_{};
  std::size_t heldFrom_ = 0;
  std::size_t heldTo_ = 0;

  UniqueHandle writeDone_;
  OVERLAPPED write_{};
};

}  // namespace isp
