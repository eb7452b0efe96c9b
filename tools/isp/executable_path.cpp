#include "executable_path.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace isp {

std::string ExecutablePath() {
#ifdef __linux__
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path.string();
#endif
  return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

}  // namespace isp
