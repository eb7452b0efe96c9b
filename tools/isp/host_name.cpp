#include "host_name.h"

#ifdef _WIN32
#include <windows.h>

#include "win32/wide_text.h"
#else
#include <unistd.h>

#include <array>
#endif

namespace isp {

std::string HostName() {
#ifdef _WIN32
  wchar_t name[256];
  DWORD length = sizeof name / sizeof name[0];
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &length)) return {};
  return Utf8FromWide(std::wstring_view(name, length));
#else
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
#endif
}

}  // namespace isp
