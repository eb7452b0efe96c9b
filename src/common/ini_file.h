#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/settings_schema.h"

namespace isp {

// A settings file that cannot be read or holds something it may not. The
// message is one line, "file:line: key: what is wrong" (or "file: what is
// wrong" for the file as a whole), and never quotes a value.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file: "[section]" lines, "key = value" lines, blank lines and
// comment lines that start with ";" or "#"; a line may be at most 4096 bytes
// long, and a message repeats at most 64 bytes of a name. Section and key names are matched
// without regard to case; a value is kept as written, without the blanks
// around it. Every message names the file and the line.
class IniFile {
 public:
  // Reads the file at `path`, replacing what was read before. SettingsError
  // when there is no such file, it is no regular file or cannot be read, a
  // line is neither a section nor a key and value, or a section names a key
  // twice.
  void Load(const std::string& path);
  // The same for text; `source` names it in the messages.
  void Parse(const std::string& text, const std::string& source = "settings");

  // SettingsError for a section not among `known`, else for the first key
  // that its section does not hold or whose value is not in the key's form.
  void Check(std::span<const SettingsSection> known) const;

  // Takes every value of `later`, in place of a value of the same key here.
  void Overlay(const IniFile& later);

  // The value of a key, when present. With a check: SettingsError naming the
  // file, the line and the key when the value is not in that form.
  std::optional<std::string> Get(const std::string& section, const std::string& key,
                                 ValueCheck check = nullptr) const;
  // A number of the documented forms, at most `max`; nothing when absent,
  // SettingsError when malformed or out of range.
  std::optional<std::uint64_t> GetNumber(const std::string& section, const std::string& key,
                                         std::uint64_t max) const;

 private:
  struct Place {
    std::string source;
    int line = 0;
  };
  struct Section {
    std::string name;  // as written
    Place place;
  };
  struct Entry {
    std::string section;  // lower case
    std::string key;      // as written
    std::string value;
    Place place;
  };

  void ParseLines(std::istream& in, const std::string& source);
  // The next line without its line feed; false at the end. SettingsError at
  // `place` when it is longer than a line may be.
  static bool ReadLine(std::istream& in, std::string& line, const Place& place);
  const Entry* Find(const std::string& section, const std::string& key) const;
  static std::string Where(const Place& place);
  // SettingsError naming the entry's place and key, unless `problem` is empty.
  static void ThrowIfMalformed(const Entry& entry, const std::string& problem);

  std::vector<Section> sections_;
  std::vector<Entry> entries_;  // in file order
};

}  // namespace isp
