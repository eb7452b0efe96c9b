#pragma once

#include <windows.h>

#include <cstdint>

#include "seams/serial_port.h"

namespace isp {

// The device-control block of a line at `baud` bit/s with `parity`: eight
// data bits, one stop bit, binary, and no flow control, error replacement or
// line driven by the driver, so that DTR and RTS move only when the program
// moves them. Parity is sent, not checked.
DCB CommStateFor(std::uint32_t baud, Parity parity);

// No time-outs: a read of N bytes ends once N bytes came. The port's reads
// ask for one byte, so a pending read is a wait for the next byte.
COMMTIMEOUTS NoCommTimeouts();

}  // namespace isp
