/*
 * Turns byte-string names into filesystem paths and back, with one pair of functions per platform:
 * on Windows through char8_t strings, which mark the bytes as UTF-8, elsewhere unchanged.
 */
#include "common/file_name.h"

namespace isp {

#ifdef _WIN32

std::filesystem::path PathOfName(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string NameOfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#else

std::filesystem::path PathOfName(const std::string& name) {
  return std::filesystem::path(name);
}

std::string NameOfPath(const std::filesystem::path& path) {
  return path.string();
}

#endif

}  // namespace isp
