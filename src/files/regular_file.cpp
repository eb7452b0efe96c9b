#include "files/regular_file.h"

#include <cerrno>
#include <cstring>

#include "common/device_name.h"
#include "common/file_name.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#endif

namespace isp {

std::string RegularFileProblem(const std::string& path) {
#ifndef _WIN32
  // Non-blocking, so that a FIFO without a reader fails (ENXIO) instead of
  // waiting for one, and one with a reader is seen for what it is.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENXIO) return "is not a regular file";
    return std::strerror(errno);
  }
  struct stat status {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  return regular ? "" : "is not a regular file";
#else
  // A device's name is not a file that exists, so its status says nothing;
  // opening it would write onto a serial line or into nothing.
  if (NamesWindowsDevice(path)) return "names a device, not a regular file";
  std::error_code error;
  const auto status = std::filesystem::status(PathOfName(path), error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return "is not a regular file";
  }
  return "";
#endif
}

}  // namespace isp
