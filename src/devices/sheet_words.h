#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/line_speed.h"

// The words of the device sheet: speeds, byte strings, waits and words as a
// reader of docs/devices.md sees them.
namespace isp::sheet {

// "4800 bit/s"; "none" for divisor 0.
std::string Speed(std::uint8_t divisor);
// "4800 bit/s", with ", even parity" or ", odd parity" where it has one.
std::string Speed(const LineSpeed& speed);
// The bytes in a code span, printable characters as they are and the others
// as \xHH, with their count: "`KP01` (4 bytes)"; "none" when empty.
std::string Bytes(std::string_view bytes);
// "0xFFB2".
std::string Word(std::uint16_t word);
// "1200 ms"; `zero` for 0.
std::string Ms(std::uint32_t ms, std::string_view zero);
std::string YesNo(bool value);
// The items joined with ", ".
std::string Joined(const std::vector<std::string>& items);

}  // namespace isp::sheet
