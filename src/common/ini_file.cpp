/*
 * Reads settings text of [section] and key = value lines into a flat list of entries, each keeping
 * its source and line so that a refused value can be reported with its place. Load and Parse both
 * end in ParseLines, which replaces what the object held. Overlay can then merge another file's
 * entries, Check holds the result against the known sections, and Get and GetNumber look up single
 * values. Entries store the section in lower case and the key as written, so lookups lower the
 * section and compare keys without regard to case.
 */
#include "common/ini_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/file_name.h"

namespace isp {

namespace {

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string_view s) {
  std::string lower(s);
  // The lambda takes unsigned char because tolower is undefined for a negative char, which a UTF-8
  // byte can be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool SameName(std::string_view a, std::string_view b) {
  return Lower(a) == Lower(b);
}

// Editors on Windows may start a UTF-8 file with a byte order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line longer than this is refused as it is read, so that a huge line
// (a file that is no settings file) costs no more memory than this.
constexpr std::size_t kMaxLineBytes = 4096;
// A name repeated in a message is cut to this many bytes.
constexpr std::size_t kMaxShownNameBytes = 64;

// A section or key name as a message repeats it.
std::string Shown(std::string_view name) {
  if (name.size() <= kMaxShownNameBytes) return std::string(name);
  return std::string(name.substr(0, kMaxShownNameBytes)) + "...";
}

std::string KnownNames(std::span<const SettingsSection> known) {
  std::string names;
  for (const SettingsSection& section : known) {
    names += (names.empty() ? "" : ", ") + std::string(section.name);
  }
  return names;
}

}  // namespace

std::string IniFile::Where(const Place& place) {
  return place.source + ":" + std::to_string(place.line) + ": ";
}

void IniFile::Load(const std::string& path) {
  namespace fs = std::filesystem;
  // With an error code, status does not throw, so a missing file is reported as a SettingsError
  // rather than a filesystem_error.
  std::error_code error;
  const fs::path file = PathOfName(path);
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) throw SettingsError(path + ": no such file");
  if (fs::is_directory(status)) throw SettingsError(path + ": is a directory, not a settings file");
  if (!fs::is_regular_file(status)) throw SettingsError(path + ": is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SettingsError(path + ": cannot be read");
  ParseLines(in, path);
  if (in.bad()) throw SettingsError(path + ": cannot be read");
}

void IniFile::Parse(const std::string& text, const std::string& source) {
  std::istringstream lines(text);
  ParseLines(lines, source);
}

bool IniFile::ReadLine(std::istream& in, std::string& line, const Place& place) {
  line.clear();
  std::streambuf& bytes = *in.rdbuf();
  for (int c = bytes.sbumpc(); c != std::char_traits<char>::eof(); c = bytes.sbumpc()) {
    if (c == '\n') return true;
    // A CR ends a line too, alone (old Macintosh files) or before its LF.
    if (c == '\r') {
      // The LF of a CR LF pair is swallowed here; left in place it would count as an empty line
      // and shift the line numbers in messages.
      if (bytes.sgetc() == '\n') bytes.sbumpc();
      return true;
    }
    // Reached only for bytes that end no line, so a line of exactly 4096 bytes passes and the
    // 4097th byte throws before it is stored.
    if (line.size() == kMaxLineBytes) {
      throw SettingsError(Where(place) + "line longer than " + std::to_string(kMaxLineBytes) +
                          " bytes");
    }
    line += static_cast<char>(c);
  }
  // At the end of the input, a last line without a line end still counts; with nothing collected
  // there is no further line, so "a=1\n" gives one line, not two.
  return !line.empty();
}

void IniFile::ParseLines(std::istream& in, const std::string& source) {
  sections_.clear();
  entries_.clear();
  std::string line;
  std::string section;
  Place place{source, 0};
  // ReadLine gets the number of the line it is about to read, for its own message; place.line
  // moves on only once that line has been read.
  while (ReadLine(in, line, Place{source, place.line + 1})) {
    ++place.line;
    // Must come before the tests below, since Trim keeps these bytes and a first line "[section]"
    // would otherwise not start with a bracket.
    if (place.line == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
      const std::string name = Trim(line.substr(1, line.size() - 2));
      if (!name.empty()) {
        // A section may be opened again further down: its entries carry the same lower-case name,
        // so a key repeated there is still found as a duplicate. sections_ keeps the name as
        // written, for messages.
        section = Lower(name);
        sections_.push_back({name, place});
        continue;
      }
    }
    // Only the first equals sign divides the line: "a = b = c" gives key "a" and value "b = c".
    // The value may be empty, and a ; or # inside it is kept as part of it.
    const auto eq = line.find('=');
    const std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
    if (key.empty()) {
      throw SettingsError(Where(place) + "neither a [section] line nor a key = value line");
    }
    // The pointer leads into entries_, so it must not be used after the push_back below, which may
    // move the entries.
    if (const Entry* first = Find(section, key)) {
      throw SettingsError(Where(place) + Shown(key) +
                          ": given twice in this section (first on line " +
                          std::to_string(first->place.line) + ")");
    }
    entries_.push_back({section, key, Trim(line.substr(eq + 1)), place});
  }
}

void IniFile::Check(std::span<const SettingsSection> known) const {
  const auto findSection = [&](std::string_view name) -> const SettingsSection* {
    const auto it = std::find_if(known.begin(), known.end(),
                                 [&](const SettingsSection& s) { return SameName(s.name, name); });
    return it == known.end() ? nullptr : &*it;
  };
  const auto noSuchSection = [&](const Place& place, const std::string& name) {
    return SettingsError(Where(place) + "[" + Shown(name) +
                         "]: no such section (known: " + KnownNames(known) + ")");
  };
  // This pass catches an unknown section that has no keys, which the pass over the entries could
  // not see.
  for (const Section& section : sections_) {
    if (!findSection(section.name)) throw noSuchSection(section.place, section.name);
  }
  for (const Entry& entry : entries_) {
    if (entry.section.empty()) {
      throw SettingsError(Where(entry.place) + Shown(entry.key) +
                          ": comes before any [section] line");
    }
    const SettingsSection* owner = findSection(entry.section);
    // Not covered by the first pass alone: Overlay brings in entries without their section lines,
    // so an unknown section may show up only here.
    if (!owner) throw noSuchSection(entry.place, entry.section);
    const auto key = std::find_if(owner->keys.begin(), owner->keys.end(),
                                  [&](const SettingKey& k) { return SameName(k.name, entry.key); });
    if (key == owner->keys.end()) {
      throw SettingsError(Where(entry.place) + Shown(entry.key) + ": no such key in [" +
                          std::string(owner->name) + "]");
    }
    // A key without a check accepts any value.
    if (key->check) ThrowIfMalformed(entry, key->check(entry.value));
  }
}

// Replaces an entry of the same section and key whole, place included, so later messages name the
// file the value in force came from. Other entries are appended; sections_ stays as it was.
void IniFile::Overlay(const IniFile& later) {
  for (const Entry& entry : later.entries_) {
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.section == entry.section && SameName(e.key, entry.key);
    });
    if (same != entries_.end()) {
      *same = entry;
    } else {
      entries_.push_back(entry);
    }
  }
}

const IniFile::Entry* IniFile::Find(const std::string& section, const std::string& key) const {
  const std::string lowerSection = Lower(section);
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.section == lowerSection && SameName(e.key, key);
  });
  return it == entries_.end() ? nullptr : &*it;
}

// An empty problem text means that the value is sound, the convention the value checks share.
void IniFile::ThrowIfMalformed(const Entry& entry, const std::string& problem) {
  if (!problem.empty()) {
    throw SettingsError(Where(entry.place) + Shown(entry.key) + ": " + problem);
  }
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key,
                                        ValueCheck check) const {
  const Entry* entry = Find(section, key);
  if (entry == nullptr) return std::nullopt;
  // An absent key gives nullopt without a check, while a key given with an empty value is checked
  // and returned as an empty string.
  if (check) ThrowIfMalformed(*entry, check(entry->value));
  return entry->value;
}

std::optional<std::uint64_t> IniFile::GetNumber(const std::string& section, const std::string& key,
                                                std::uint64_t max) const {
  const Entry* entry = Find(section, key);
  if (entry == nullptr) return std::nullopt;
  // Throws first with the entry's place, so the number below is read only from a value
  // NumberProblem accepts for the same max.
  ThrowIfMalformed(*entry, NumberProblem(entry->value, max));
  return ReadNumber(entry->value, max).value;
}

}  // namespace isp
