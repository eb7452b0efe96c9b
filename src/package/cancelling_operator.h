#pragma once

#include "seams/operator_interface.h"

namespace isp {

// The answers of nobody at the machine: No to every question, Cancel to every choice.
class CancellingOperator : public Operator {
 public:
  bool AskUser(const std::string&, AskKind) override { return false; }
  std::optional<int> ChooseItem(const ChoiceRequest&) override { return std::nullopt; }
};

}  // namespace isp
