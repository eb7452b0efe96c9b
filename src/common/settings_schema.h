#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace isp {

// What is wrong with the value of a setting, said without quoting it (a value
// may be a secret); empty when the value is well formed.
using ValueCheck = std::string (*)(std::string_view value);

// One key that a section of the settings file may hold, and the form of its value.
struct SettingKey {
  std::string_view name;
  ValueCheck check = nullptr;
};

// A section of the settings file and every key it may hold, declared once by
// the part of the system that reads it.
struct SettingsSection {
  std::string_view name;
  std::span<const SettingKey> keys;
};

// A whole number as the settings and the command lines write it: decimal
// digits (leading zeros allowed, still decimal), or "0x" or "0X" followed by
// hexadecimal digits. Nothing else: no sign, no blanks, no other base.
enum class NumberError : std::uint8_t { kMalformed, kOutOfRange };
struct NumberReading {
  std::uint64_t value = 0;
  std::optional<NumberError> error;
};
NumberReading ReadNumber(std::string_view text, std::uint64_t max);
// What is wrong with `value` as such a number; empty when nothing is.
std::string NumberProblem(std::string_view value, std::uint64_t max);

// The value checks of the common forms.
std::string AnyText(std::string_view value);
std::string NonEmptyText(std::string_view value);
std::string ByteNumber(std::string_view value);  // 0 to 0xFF
std::string WordNumber(std::string_view value);  // 0 to 0xFFFFFFFF

}  // namespace isp
