#pragma once

#include <string_view>

namespace isp {

// Whether a path names one of Windows' devices rather than a file: a
// reserved name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$,
// CONOUT$) as its last part, whatever extension follows ("nul.txt" is the
// null device too) and whatever folder comes before; or a path in the
// device namespace ("\\.\COM12", "\\.\pipe\name") that is not a drive path.
// Such a name does not exist as a file, so asking the system whether it is a
// regular file says nothing; opening it writes to the device.
bool NamesWindowsDevice(std::string_view path);

}  // namespace isp
