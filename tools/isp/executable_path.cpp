#include "executable_path.h"

#ifdef _WIN32
#include <windows.h>

#include "win32/wide_text.h"
#else
#include <filesystem>
#include <system_error>
#endif

namespace isp {

std::string ExecutablePath() {
#ifdef _WIN32
  // Long paths do not fit the classic limit; the name is cut when the buffer
  // is too small, so grow it until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    path.resize(path.size() * 2);
  }
#else
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
#endif
}

}  // namespace isp
