#pragma once

#include <map>
#include <optional>
#include <string>

namespace isp {

// A minimal INI reader: "[section]" lines, "key = value" lines, ";" or "#"
// comments. Section and key names are matched without regard to case.
class IniFile {
 public:
  // Reads the file; a missing or unreadable file gives an empty IniFile and false.
  bool Load(const std::string& path);
  void Parse(const std::string& text);

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  // A number in decimal or with a 0x prefix; nothing when absent or malformed.
  std::optional<unsigned long long> GetNumber(const std::string& section,
                                              const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;  // "section/key" in lower case
};

}  // namespace isp
