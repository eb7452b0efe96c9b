#pragma once

#include <optional>
#include <string>
#include <vector>

namespace isp {

// Kinds of AskUser questions.
enum class AskKind { kInformation = 0, kConfirmation = 1, kWarning = 2 };

struct ChoiceItem {
  std::string text;
  int number = 0;
};

// A request to pick one entry of a list (the device choice, the program choice).
struct ChoiceRequest {
  std::string caption;
  std::string info;
  std::vector<ChoiceItem> items;  // shown sorted by text by the front end
};

// What the core asks of the person at the machine. The window answers with
// dialogs, the console on the terminal or by policy, the tests by script.
class Operator {
 public:
  virtual ~Operator() = default;
  // Confirmation and warning ask Yes/No; information shows OK. True on Yes.
  virtual bool AskUser(const std::string& text, AskKind kind) = 0;
  // The number of the chosen item, or nothing when the operator cancels.
  virtual std::optional<int> ChooseItem(const ChoiceRequest& request) = 0;
};

}  // namespace isp
