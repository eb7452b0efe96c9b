#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace isp::permit {

// One allowed change of language: from the language of the device's program
// to that of the new program. An empty side stands for any language, also
// for a program whose language could not be told.
struct LanguageRule {
  std::optional<std::uint8_t> from;
  std::optional<std::uint8_t> to;
};

// "FROM:TO", each side a language name of the language table (any case), its
// code 0 to 20, or "*". Nothing when the text is not of that form.
std::optional<LanguageRule> ParseLanguageRule(std::string_view text);

// The changes of language that the server grants: those some rule allows.
// With no rules it grants nothing.
class PermitPolicy {
 public:
  void Allow(const LanguageRule& rule) { rules_.push_back(rule); }
  void AllowAll() { rules_.push_back({}); }
  // Codes as the language table gives them; 255 for none.
  bool Allows(std::uint8_t from, std::uint8_t to) const;

 private:
  std::vector<LanguageRule> rules_;
};

}  // namespace isp::permit
