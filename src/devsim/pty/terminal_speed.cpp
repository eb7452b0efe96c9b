// Kept apart from <termios.h>: the kernel's termios2 clashes with the C
// library's declarations, and it is the only view that shows rates outside
// the classic table (6400, 28800 bit/s).
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "devsim/pty/pseudo_terminal.h"

namespace isp::devsim {

std::uint32_t TerminalSpeed(int fd) {
  struct termios2 settings {};
  if (fd < 0 || ::ioctl(fd, TCGETS2, &settings) != 0) return 0;
  return settings.c_ospeed;
}

}  // namespace isp::devsim
