#pragma once

#include <fstream>
#include <string>

namespace isp {

// Opens the log file of --log for appending, creating it when it does not
// exist. Only a regular file is taken: a FIFO, a device or a terminal is
// refused without waiting for a reader, since a log is kept for later and an
// unattended run must never block on it. The reason when it cannot be used;
// empty when `log` is open.
std::string OpenLogFile(const std::string& path, std::ofstream& log);

}  // namespace isp
