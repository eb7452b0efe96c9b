#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "devsim/line/device_wire.h"
#include "devsim/line/line_faults.h"
#include "devsim/line/simulated_device.h"
#include "devsim/pty/pseudo_terminal.h"

namespace isp::devsim {

// One simulated device on a pseudo-terminal, in real time, for a tool that
// opens the port through a stable path (a link to the slave side).
//
// The device hears the tool's bytes at the speed the tool's port has set (the
// two sides of a pseudo-terminal share their settings); as the driver keeps
// no parity, it takes them with the parity it listens with itself. A
// pseudo-terminal passes bytes at once, so this line gives them their time:
// the tool's bytes reach the device, and the device's replies reach the tool,
// 10 bits per byte at the speed in use. What the device sends while no tool
// has the port open is lost, as on a real line. A port that disappears (a
// USB module switching over, the vanishing-port fault) takes the link and the
// pseudo-terminal with it, so that the tool's open port hangs up; when it
// comes back it is a new pseudo-terminal behind the same link.
//
// A pseudo-terminal cannot show whether the tool wrote before or after it
// changed its speed: a busy machine may let this side read a batch only
// after the tool has closed its port, or opened it again at another speed.
// The speed a batch was written at is therefore the one last seen while
// nothing waited to be read, unless the device listens only at the speed
// set now; a batch read while the port is closed keeps the earlier speed.
class PtyLine {
 public:
  PtyLine(SimulatedDevice& device, const LineFaults& faults, std::string linkPath);
  // The same for a series of devices, one after another on the line.
  PtyLine(DeviceSeries& series, const LineFaults& faults, std::string linkPath);

  // Creates the pseudo-terminal and the link; false with a message on failure.
  bool Open(std::string& error);
  // Serves the tool until `stopFd` becomes readable or the pseudo-terminal
  // cannot be re-created after an absence (false, with a message).
  bool Serve(int stopFd, std::string& error);
  // Removes the link and closes the pseudo-terminal.
  void Close() { terminal_.Close(); }

  const std::string& LinkPath() const { return linkPath_; }
  // The device is switched off and on now.
  void PowerCycle();

 private:
  std::uint64_t NowNs() const;
  void HearTool();
  void TalkToTool();
  bool FollowPort(std::string& error);
  void NoteQuietSpeed();
  std::uint32_t SpeedOfBatch(std::uint32_t speedNow) const;
  // Whether the device on the line listens at `baud`; nobody listens on an
  // empty line.
  bool DeviceListensAt(std::uint32_t baud) const;

  DeviceWire wire_;
  std::string linkPath_;
  PseudoTerminal terminal_;
  std::chrono::steady_clock::time_point start_;
  // The tool's speed when it was last seen open with nothing of its own
  // waiting to be read: the speed of the next batch, unless the tool set
  // another one before writing it.
  std::uint32_t quietSpeed_ = 0;
};

}  // namespace isp::devsim
