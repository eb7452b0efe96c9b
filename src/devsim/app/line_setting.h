#pragma once

#include <cstdint>
#include <optional>

#include "devices/device_entry_table.h"
#include "seams/serial_port.h"

namespace isp::devsim {

// One side's serial settings: bit rate and parity (8 data bits, 1 stop bit).
struct LineSetting {
  std::uint32_t baud = 115200;
  Parity parity = Parity::kNone;
  friend bool operator==(const LineSetting&, const LineSetting&) = default;
};

// 115200 / divisor bit/s; parity "E" even, "O" odd (either case), anything else none.
LineSetting LineOf(std::uint8_t divisor, char parity = 'N');
inline LineSetting LineOf(const LineSpeed& speed) {
  return LineOf(speed.divisor, speed.parity);
}

// What a receiver at rxBaud makes of a byte sent at txBaud: the byte itself
// at equal speeds; otherwise a deterministic stand-in for the garbage a UART
// reads off the wrong bit grid (top bit set, never the byte sent), or nothing
// when the character is too short to be seen at all.
std::optional<std::uint8_t> GarbleForSpeed(std::uint8_t byte, std::uint32_t txBaud,
                                           std::uint32_t rxBaud);

// What a receiver set to `heard` takes from a byte sent with `sent`. Speeds
// differ: GarbleForSpeed. Parities differ: a byte whose misplaced parity or
// stop bit breaks the receiver's frame is lost (framing or parity error);
// the others arrive intact, as on a real line.
std::optional<std::uint8_t> ReceiveAs(std::uint8_t byte, LineSetting sent, LineSetting heard);

}  // namespace isp::devsim
