#pragma once

#include <string>

namespace isp {

// The path of the running executable. On Linux the bytes of /proc/self/exe
// as the system gives them, never converted, since they need not be valid
// UTF-8; on Windows the module's UTF-16 name as UTF-8, so that a folder
// named in any script is found. Empty when the system does not tell.
std::string ExecutablePath();

}  // namespace isp
