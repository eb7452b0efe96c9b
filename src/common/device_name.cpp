#include "common/device_name.h"

#include <array>
#include <cctype>
#include <string>

namespace isp {

namespace {

constexpr std::array<std::string_view, 6> kReservedNames = {"CON", "PRN",    "AUX",
                                                            "NUL", "CONIN$", "CONOUT$"};
// Followed by one digit 1 to 9.
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The device namespace "\\.\" or "\\?\" followed by something other than a
// drive path ("C:\...") or a share ("UNC\...").
bool InDeviceNamespace(std::string_view path) {
  if (path.size() < 5 || !IsSeparator(path[0]) || !IsSeparator(path[1]) ||
      (path[2] != '.' && path[2] != '?') || !IsSeparator(path[3])) {
    return false;
  }
  const std::string_view rest = path.substr(4);
  const bool drive =
      rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':';
  const bool share = Upper(rest.substr(0, 4)) == "UNC\\" || Upper(rest.substr(0, 4)) == "UNC/";
  return !drive && !share;
}

bool IsReservedStem(std::string_view stem) {
  const std::string upper = Upper(stem);
  for (const std::string_view name : kReservedNames) {
    if (upper == name) return true;
  }
  for (const std::string_view device : kNumberedDevices) {
    if (upper.size() == device.size() + 1 && upper.starts_with(device) && upper.back() >= '1' &&
        upper.back() <= '9') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool NamesWindowsDevice(std::string_view path) {
  if (InDeviceNamespace(path)) return true;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i]) || (i == 1 && path[i] == ':')) start = i + 1;
  }
  std::string_view name = path.substr(start);
  // Windows drops trailing dots and blanks, and reads the name up to its
  // first dot, blanks before it dropped as well.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return IsReservedStem(stem);
}

}  // namespace isp
