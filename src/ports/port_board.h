#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "ports/port_status.h"

namespace isp {

// The console's view of several ports at once. On a terminal every port
// has a line of its own, redrawn in place as its run moves on; elsewhere (a
// pipe, a file) a port's line is printed whenever its step, its outcome or
// its end changes, so that a log reads as a sequence, never as redraws.
class PortBoard {
 public:
  PortBoard(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  // `ports[changed]` changed; `progressOnly` when only its progress did.
  void Show(const std::vector<PortStatus>& ports, std::size_t changed, bool progressOnly);

 private:
  std::ostream& out_;
  bool terminal_;
  std::size_t drawn_ = 0;  // lines on the terminal that are the board's
};

}  // namespace isp
