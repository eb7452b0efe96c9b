#include "common/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace isp {

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

void IniFile::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    values_[section + "/" + Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
  }
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
  const auto it = values_.find(Lower(section) + "/" + Lower(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<unsigned long long> IniFile::GetNumber(const std::string& section,
                                                     const std::string& key) const {
  const auto text = Get(section, key);
  if (!text || text->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const unsigned long long value = std::stoull(*text, &used, 0);
    if (used != text->size() || (*text)[0] == '-') return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace isp
