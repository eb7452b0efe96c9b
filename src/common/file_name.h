#pragma once

#include <filesystem>
#include <string>

namespace isp {

// File names travel through the program as byte strings. On Linux they are
// the bytes the system gave, never converted, since a name need not be valid
// UTF-8 there. On Windows they are UTF-8, made from the system's UTF-16
// names, so that a name in any script survives: the ANSI code page would turn
// letters outside it into question marks.
//
// Every file is opened through the path these make, never through the bytes
// themselves, which the Windows runtime would read in the ANSI code page.
std::filesystem::path PathOfName(const std::string& name);
std::string NameOfPath(const std::filesystem::path& path);

}  // namespace isp
