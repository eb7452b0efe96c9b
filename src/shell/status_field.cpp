/*
 * Works out the fixed-width text of status lines and the whole percentage shown on them, without
 * keeping any state.
 */
#include "shell/status_field.h"

#include <algorithm>

namespace isp {

std::string StatusField(const std::string& word, int minWidth, int cols) {
  const auto width = static_cast<std::size_t>(std::max(cols, 0));
  std::string field = word.substr(0, width);
  const auto aligned = std::min(width, static_cast<std::size_t>(std::max(minWidth, 0)));
  // The minimum width is filled first, then single blanks until two lead: "OK" with minWidth 3 on
  // 80 columns becomes " OK", then "  OK".
  if (field.size() < aligned) field.insert(0, aligned - field.size(), ' ');
  while (field.compare(0, 2, "  ") != 0 && field.size() < width) field.insert(0, 1, ' ');
  return field;
}

std::string StatusLineText(const std::string& text, int cols) {
  std::string line = text;
  line.resize(static_cast<std::size_t>(std::max(cols, 0)), ' ');
  return line;
}

void PutAtLineEnd(std::string& line, const std::string& field) {
  // Cutting the field first keeps line.size() - put.size() from wrapping below zero.
  const std::string put = field.substr(0, line.size());
  line.replace(line.size() - put.size(), put.size(), put);
}

std::int32_t ProgressPercent(std::int32_t done, std::int32_t total) {
  // Wide enough that done * 100 cannot overflow.
  const std::int64_t pct =
      total != 0 ? static_cast<std::int64_t>(done) * 100 / total : static_cast<std::int64_t>(done);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pct, 0, 100));
}

}  // namespace isp
