/*
 * Sorts the entries of a choice for display and finds the row where a numbered entry then stands.
 */
#include "shell/choice_order.h"

#include <algorithm>
#include <string>

namespace isp {

namespace {

unsigned char Folded(char c) {
  // Compared as unsigned, bytes above 127 sort after ASCII; they are not case-folded.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool TextBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

}  // namespace

std::vector<ChoiceItem> InChoiceOrder(std::vector<ChoiceItem> items) {
  std::stable_sort(items.begin(), items.end(), [](const ChoiceItem& a, const ChoiceItem& b) {
    return TextBefore(a.text, b.text);
  });
  return items;
}

int PositionOfNumber(const std::vector<ChoiceItem>& ordered, std::optional<int> number) {
  if (!number) return -1;
  // If two entries carry the same number, the first row in `ordered` wins.
  const auto it = std::find_if(ordered.begin(), ordered.end(), [&number](const ChoiceItem& item) {
    return item.number == *number;
  });
  return it == ordered.end() ? -1 : static_cast<int>(it - ordered.begin());
}

}  // namespace isp
