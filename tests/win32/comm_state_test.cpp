#include "win32/comm_state.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

// The entry routines move DTR and RTS themselves and the loaders answer
// without handshakes: a driver that drove a line or held back bytes would
// break every entry.
TEST(CommStateTest, EightBitsOneStopNoHandshakes) {
  const struct {
    std::uint32_t baud;
    Parity parity;
    BYTE expectedParity;
  } cases[] = {
      {115200, Parity::kNone, NOPARITY},
      {4800, Parity::kEven, EVENPARITY},
      {6400, Parity::kOdd, ODDPARITY},
      {1200, static_cast<Parity>(7), NOPARITY},
  };
  for (const auto& c : cases) {
    const DCB state = CommStateFor(c.baud, c.parity);
    SCOPED_TRACE(c.baud);
    EXPECT_EQ(state.DCBlength, sizeof(DCB));
    EXPECT_EQ(state.BaudRate, c.baud);
    EXPECT_EQ(state.Parity, c.expectedParity);
    EXPECT_EQ(state.ByteSize, 8);
    EXPECT_EQ(state.StopBits, ONESTOPBIT);
    EXPECT_TRUE(state.fBinary);
    EXPECT_FALSE(state.fParity);
    EXPECT_EQ(state.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(state.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_FALSE(state.fOutxCtsFlow || state.fOutxDsrFlow || state.fDsrSensitivity);
    EXPECT_FALSE(state.fOutX || state.fInX || state.fAbortOnError);
  }
}

}  // namespace
}  // namespace isp
