#include "ports/port_board.h"

namespace isp {

void PortBoard::Show(const std::vector<PortStatus>& ports, std::size_t changed, bool progressOnly) {
  if (!terminal_) {
    if (!progressOnly && changed < ports.size())
      out_ << ports[changed].Line() << "\n" << std::flush;
    return;
  }
  // Back to the board's first line, then every line anew.
  if (drawn_ > 0) out_ << "\x1b[" << drawn_ << "A";
  for (const PortStatus& port : ports) out_ << "\r\x1b[2K" << port.Line() << "\n";
  drawn_ = ports.size();
  out_ << std::flush;
}

}  // namespace isp
