#pragma once

#include <cstdint>
#include <string>

namespace isp {

// The text an outcome word takes at the right end of a status line `cols`
// columns wide: the word (cut to the line) right-aligned in a field of at
// least `minWidth` columns, with at least two blanks in front while the line
// has room. The panel, the console and the log all place words this way.
std::string StatusField(const std::string& word, int minWidth, int cols);

// `text` padded with blanks or cut to `cols` columns: a status line before
// anything is put at its end.
std::string StatusLineText(const std::string& text, int cols);

// Puts `field` over the last columns of `line`, cut to the line's width: an
// outcome word or a percentage at the right end of a status line.
void PutAtLineEnd(std::string& line, const std::string& field);

// How far done/total has come, in whole percent, truncating; done itself
// when total is 0; always within 0..100.
std::int32_t ProgressPercent(std::int32_t done, std::int32_t total);

}  // namespace isp
