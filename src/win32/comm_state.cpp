/*
 * Fills the structures that configure a serial line and touches no port itself.
 */
#include "win32/comm_state.h"

#include <array>

namespace isp {

namespace {

// Indexed by Parity; a value outside the enumeration means no parity.
constexpr std::array<BYTE, 3> kParityBytes = {NOPARITY, EVENPARITY, ODDPARITY};
static_assert(static_cast<std::size_t>(Parity::kNone) == 0 &&
              static_cast<std::size_t>(Parity::kEven) == 1 &&
              static_cast<std::size_t>(Parity::kOdd) == 2);

}  // namespace

DCB CommStateFor(std::uint32_t baud, Parity parity) {
  // Zeroing switches off each option not set below, such as parity checking and XON/XOFF.
  DCB state{};
  state.DCBlength = sizeof state;
  state.BaudRate = baud;
  state.fBinary = TRUE;
  state.fDtrControl = DTR_CONTROL_DISABLE;
  state.fRtsControl = RTS_CONTROL_DISABLE;
  state.ByteSize = 8;
  const auto index = static_cast<std::size_t>(parity);
  // A cast value such as 7 gives NOPARITY instead of reading past the three-entry table.
  state.Parity = index < kParityBytes.size() ? kParityBytes[index] : NOPARITY;
  state.StopBits = ONESTOPBIT;
  return state;
}

COMMTIMEOUTS NoCommTimeouts() {
  return COMMTIMEOUTS{};
}

}  // namespace isp
