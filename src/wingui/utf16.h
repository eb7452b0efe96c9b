#pragma once

#include <string>

namespace isp::wingui {

// The program's UTF-8 text as the system's UTF-16; invalid bytes become
// U+FFFD, so the conversion never fails.
std::wstring Utf16(const std::string& utf8);

}  // namespace isp::wingui
