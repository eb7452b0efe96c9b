#include "link/port_names.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace isp {

namespace {

constexpr std::string_view kComPrefix = "COM";
constexpr std::string_view kAcceleratorDigits = "1234567890";

// The decimal digits of a whole number without leading zeros, or nothing
// when the text is not a whole number.
std::optional<std::string_view> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view WithoutComPrefix(std::string_view name) {
  return name.starts_with(kComPrefix) ? name.substr(kComPrefix.size()) : name;
}

}  // namespace

bool PortNameGreater(const std::string& a, const std::string& b) {
  const auto numberA = WholeNumber(WithoutComPrefix(a));
  const auto numberB = WholeNumber(WithoutComPrefix(b));
  if (numberA && numberB) {
    // Compared as digit strings, so numbers of any length are ordered right.
    if (numberA->size() != numberB->size()) return numberA->size() > numberB->size();
    return *numberA > *numberB;
  }
  return a > b;  // byte by byte, case-sensitive
}

void SortPortNames(std::vector<std::string>& names) {
  for (std::size_t p = names.size(); p-- > 1;) {
    for (std::size_t i = 0; i < p; ++i) {
      if (PortNameGreater(names[i], names[i + 1])) std::swap(names[i], names[i + 1]);
    }
  }
}

std::vector<std::string> AcceleratorCaptions(const std::vector<std::string>& names) {
  std::string digits(kAcceleratorDigits);
  std::vector<std::string> captions;
  for (const auto& name : names) {
    std::string caption = name;
    for (std::size_t d = 0; d < digits.size(); ++d) {
      const auto at = name.find(digits[d]);
      if (at == std::string::npos) continue;
      caption = name.substr(0, at) + "&" + name.substr(at);
      digits.erase(d, 1);
      break;
    }
    captions.push_back(caption);
  }
  return captions;
}

}  // namespace isp
