#pragma once

#include <optional>
#include <vector>

#include "seams/operator_interface.h"

namespace isp {

// The entries of a choice as the choice dialog lists them: by text in
// alphabetical order, letters compared without regard to case, entries of
// equal text in the order given. Each keeps its number, which is the answer.
std::vector<ChoiceItem> InChoiceOrder(std::vector<ChoiceItem> items);

// Where in `ordered` the entry of number `number` stands; -1 for no number
// or one no entry carries.
int PositionOfNumber(const std::vector<ChoiceItem>& ordered, std::optional<int> number);

}  // namespace isp
