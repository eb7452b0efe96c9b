#include "permit_policy.h"

#include <algorithm>
#include <string>

#include "package/program_header.h"

namespace isp::permit {

namespace {

constexpr std::uint8_t kLanguageCount = 21;

// A side of a rule: nullopt for "*"; false when the text names no language.
bool ParseSide(std::string_view text, std::optional<std::uint8_t>& side) {
  if (text == "*") {
    side.reset();
    return true;
  }
  const bool digits =
      !text.empty() && text.size() <= 2 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::uint8_t code = digits ? static_cast<std::uint8_t>(std::stoi(std::string(text)))
                                   : LanguageCode(std::string(text));
  if (code >= kLanguageCount) return false;
  side = code;
  return true;
}

bool Matches(const std::optional<std::uint8_t>& side, std::uint8_t code) {
  return !side || *side == code;
}

}  // namespace

std::optional<LanguageRule> ParseLanguageRule(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  LanguageRule rule;
  if (!ParseSide(text.substr(0, colon), rule.from) || !ParseSide(text.substr(colon + 1), rule.to))
    return std::nullopt;
  return rule;
}

bool PermitPolicy::Allows(std::uint8_t from, std::uint8_t to) const {
  return std::any_of(rules_.begin(), rules_.end(), [&](const LanguageRule& rule) {
    return Matches(rule.from, from) && Matches(rule.to, to);
  });
}

}  // namespace isp::permit
