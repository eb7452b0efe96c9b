#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace isp {

// The system's UTF-16 text and the program's UTF-8 text. An unpaired
// surrogate or an invalid byte becomes U+FFFD, so that a conversion never
// fails.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

// The command line's arguments after the program's name, as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);

}  // namespace isp
