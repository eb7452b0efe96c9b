/*
 * Cuts a semicolon-separated settings value into port names, so that "a; ;b " gives "a" and "b".
 */
#include "seams/serial_port_settings.h"

#include <sstream>

namespace isp {

std::vector<std::string> SplitPortList(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const auto first = entry.find_first_not_of(" \t");
    // An entry of blanks alone has no character to keep, and substr would throw on npos.
    if (first == std::string::npos) continue;
    const auto last = entry.find_last_not_of(" \t");
    names.push_back(entry.substr(first, last - first + 1));
  }
  return names;
}

std::vector<std::string> ExtraPortsSetting(const IniFile& settings) {
  const auto value = settings.Get(kSerialSection, kExtraPortsKey);
  return value ? SplitPortList(*value) : std::vector<std::string>{};
}

}  // namespace isp
