#pragma once

// A whole programming run, as a click on Program makes it, against whatever
// device sits at the end of a serial port, on the virtual clock. The device
// replies harness feeds the port from its input; the seed recorder puts a
// simulated device there and keeps what it sends.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/image_class.h"
#include "image_maker.h"
#include "run/exit_code.h"
#include "seams/serial_port.h"
#include "testkit/virtual_clock_host.h"

namespace isp::fuzz {

// What the operator and the command line decide before the device speaks.
struct RunChoice {
  std::uint8_t deviceType = 1;  // the type the updater's program is for
  bool autoMode = false;
  bool autoQuit = false;  // with autoMode only
  bool restart = false;   // restart mode: the device is switched off and on
  bool testMode = false;  // the test-mode marker file is in place
  bool cts = false;       // the line's CTS, where the port has one
  // Answers to the operator's questions, bit 0 first; questions beyond the
  // sixteenth are answered no.
  std::uint16_t answers = 0;

  // Four bytes: the type's place in the device table, the switches, the answers.
  static RunChoice Read(std::uint8_t typeIndex, std::uint8_t switches, std::uint16_t answers);
  std::vector<std::uint8_t> Bytes() const;
};

// The class of the program the updater carries for a device type.
ImageClass ProgramClassOf(std::uint8_t deviceType);

// The program of that class for the type, of the version, its code made
// from the seed: the updater carries one, the recorded devices hold another.
pack::ImageRequest ProgramRequest(std::uint8_t deviceType, const char* version, std::uint32_t seed);

// Clock readings start here, as on the simulator's rig: the run's cipher
// state comes from the clock, so a recorded device's replies fit a replay
// only when both start alike.
inline constexpr std::uint64_t kRunStartMs = 1000;

// One run of program 1 of an updater for choice.deviceType (program
// version 1.01), the port "COM1" chosen. Every wait of the run moves `clock`.
// Returns the run's exit code.
ExitCode RunAgainstDevice(SerialPort& port, testkit::VirtualClockHost& clock,
                          const RunChoice& choice);

// The run that the device replies harness makes of an input: its first four
// bytes are the choice (RunChoice::Bytes), the rest what the device sends,
// in chunks.
ExitCode ReplayDeviceReplies(const std::uint8_t* data, std::size_t size);

}  // namespace isp::fuzz
