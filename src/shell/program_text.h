#pragma once

#include <string>
#include <string_view>

namespace isp {

// The texts a program carries (its header text, and the version label and
// the description lines made from it) hold one character in each byte, any
// byte from 0x20 up: every byte is the character of its own code point
// (ISO 8859-1). Both windows draw them so, the label and the status panel
// alike; the other texts of the window (settings, file and port names) are
// UTF-8.
std::u16string ProgramText(std::string_view bytes);

}  // namespace isp
