// Kept apart from <termios.h>: the kernel's termios2, the only view that
// shows any speed (glibc's cfgetospeed reports BOTHER for 6400 or 28800),
// clashes with the C library's declarations.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "testkit/pty_pair.h"

namespace isp::testing {

LineSettings ReadLineSettings(int fd) {
  struct termios2 settings {};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return {};
  return {settings.c_ospeed, (settings.c_cflag & PARODD) != 0};
}

}  // namespace isp::testing
