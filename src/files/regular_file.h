#pragma once

#include <string>

namespace isp {

// Whether `path` is a regular file, or can be made one (it is created when
// missing); the reason when not. A FIFO, a device, a terminal or a folder is
// refused at once, without waiting for a FIFO's reader: the log and the
// report are kept for later, and an unattended run must never block on one
// or write into a device.
std::string RegularFileProblem(const std::string& path);

}  // namespace isp
