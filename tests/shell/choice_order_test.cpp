/*
 * Checks that InChoiceOrder sorts entries by text without regard to case, and that
 * PositionOfNumber finds an entry's zero-based place by its number, or -1 when there is none.
 */
#include "shell/choice_order.h"

#include <gtest/gtest.h>

namespace isp {
namespace {

TEST(ChoiceOrder, AlphabeticalWithoutRegardToCaseKeepingNumbersAndTies) {
  const std::vector<ChoiceItem> given = {
      {"siren", 40},         {"LCD keypad", 1}, {"GSM module", 67}, {"lcd keypad", 2},
      {"Control panel", 12}, {"", 0},           {"LCD keypad", 3},
  };
  const std::vector<ChoiceItem> ordered = InChoiceOrder(given);
  const std::vector<int> numbers = [&ordered] {
    std::vector<int> n;
    for (const auto& item : ordered) n.push_back(item.number);
    return n;
  }();
  // Equal texts (also equal but for case) keep the order they were given in.
  EXPECT_EQ(numbers, (std::vector<int>{0, 12, 67, 1, 2, 3, 40}));
  // Sorting ignores case but must leave the text's own spelling as given.
  EXPECT_EQ(ordered[3].text, "LCD keypad");
}

TEST(ChoiceOrder, PositionOfAnEntryByItsNumber) {
  // Sorted, this is Bell 0, LCD 3, siren 40, so number 40 stands at position 2. Number 0 is an
  // ordinary entry, unlike a missing number.
  const std::vector<ChoiceItem> ordered = InChoiceOrder({{"siren", 40}, {"Bell", 0}, {"LCD", 3}});
  const std::pair<std::optional<int>, int> cases[] = {{40, 2},  {0, 0},  {3, 1}, {std::nullopt, -1},
                                                      {41, -1}, {-1, -1}};
  for (const auto& [number, position] : cases) {
    EXPECT_EQ(PositionOfNumber(ordered, number), position) << number.value_or(-99);
  }
  EXPECT_EQ(PositionOfNumber({}, 1), -1);
}

}  // namespace
}  // namespace isp
