#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "devsim/line/device_wire.h"
#include "devsim/line/line_clock.h"
#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "seams/serial_port.h"

namespace isp::devsim {

// The tool's serial port with one simulated device at the far end, on the
// virtual clock of the tests: the tool's port is the only serial port of the
// system, named `portName`.
//
// Time moves only when the tool waits (WaitReadable, or the host's Sleep);
// every call first brings the wire and the device up to the clock's time.
// A character takes 10 bits (11 with parity) at the speed it is sent with;
// the device hears the tool's characters at its own settings, so a device
// listening at another speed or parity hears garbage or nothing, and the tool
// hears the device's characters at its port's settings the same way.
//
// Like the product's port, Close lets the written characters leave before
// the port closes, and opening or closing discards what has arrived. While
// the port is absent (a USB module switching over, the vanishing-port fault)
// it is not listed and does not open, and a port that was open then is dead:
// it reports itself closed, as the product's port does, until it is closed.
class SimulatedLine final : public SerialPort {
 public:
  SimulatedLine(LineClock& clock, SimulatedDevice& device, const LineFaults& faults = {},
                std::string portName = "COM1");
  // The same line to a series of devices, one after another.
  SimulatedLine(LineClock& clock, DeviceSeries& series, const LineFaults& faults = {},
                std::string portName = "COM1");

  // --- the test's hands on the device and the wire, at the clock's time ---
  void PowerCycle();
  void RunServiceFunction();
  // The tool's character `after` characters from now reaches the device damaged.
  void DamageToolCharacter(std::uint64_t after = 0);
  DeviceWire& Wire() { return wire_; }
  SimulatedDevice& Device() { return wire_.Device(); }
  // The settings of the open port.
  std::optional<LineSetting> ToolLine() const;

  // --- SerialPort ---
  std::vector<std::string> ListPorts() override;
  bool Open(const std::string& name, std::uint32_t baud, Parity parity) override;
  void Close() override;
  bool IsOpen() const override;
  bool ReadByte(std::uint8_t& b) override;
  bool Write(const std::uint8_t* data, std::size_t count) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Cts() override { return false; }
  // Waiting costs virtual time, a millisecond at a time, until a character
  // has arrived. With input waiting it returns at once after a read, and
  // otherwise costs a millisecond, so that a loop that waits without
  // reading cannot stall the clock.
  bool WaitReadable(int ms) override;

  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }

 private:
  std::uint64_t ClockNs() const;
  // Brings the wire and the device up to the clock's time. Every look at
  // the line does, so the wire's state counts as part of the clock's world,
  // not of the port's: a const look catches up too.
  void CatchUp() const;
  bool Alive() const { return open_ && wire_.PortEpoch() == epochAtOpen_; }

  LineClock& clock_;
  mutable DeviceWire wire_;
  std::string portName_;
  bool open_ = false;
  LineSetting toolLine_;
  std::uint64_t epochAtOpen_ = 0;
  mutable std::deque<std::uint8_t> received_;
  bool readSinceWait_ = false;
  bool dtr_ = false;
  bool rts_ = false;
};

}  // namespace isp::devsim
