#pragma once

#include <string>

namespace isp {

// The path of the running executable as the system gives it, never
// converted: on Linux the bytes of /proc/self/exe, which need not be valid
// UTF-8. Elsewhere the application's own path in the local 8-bit encoding.
// Needs the QCoreApplication to exist.
std::string ExecutablePath();

}  // namespace isp
