#pragma once

#include <vector>

#include "seams/operator_interface.h"

namespace isp {

// The entries of a choice as the choice dialog lists them: by text in
// alphabetical order, letters compared without regard to case, entries of
// equal text in the order given. Each keeps its number, which is the answer.
std::vector<ChoiceItem> InChoiceOrder(std::vector<ChoiceItem> items);

}  // namespace isp
