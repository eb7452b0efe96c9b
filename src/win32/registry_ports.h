#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace isp {

// Where Windows lists the serial ports present: one value per port, named by
// its device path, whose string data is the port's name (COM3).
inline constexpr const wchar_t* kSerialCommKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The string data of every value of the key `path` under `root`, in the
// registry's order, as UTF-8; values of other types are skipped. None when
// the key does not open.
std::vector<std::string> RegistryPortNames(HKEY root = HKEY_LOCAL_MACHINE,
                                           const wchar_t* path = kSerialCommKey);

}  // namespace isp
