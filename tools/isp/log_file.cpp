#include "log_file.h"

#include <cerrno>
#include <cstring>

#include "common/file_name.h"
#include "files/regular_file.h"

namespace isp {

std::string OpenLogFile(const std::string& path, std::ofstream& log) {
  if (std::string problem = RegularFileProblem(path); !problem.empty()) return problem;
  errno = 0;
  log.open(PathOfName(path), std::ios::app);
  if (!log) return errno != 0 ? std::strerror(errno) : "cannot be opened";
  return "";
}

}  // namespace isp
