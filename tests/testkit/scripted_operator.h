#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "seams/operator_interface.h"

namespace isp::testkit {

struct AskedQuestion {
  std::string text;
  AskKind kind;
};

// An operator who answers from a script and remembers what was asked. An
// unscripted question gets `unscriptedAnswer`, an unscripted choice a cancel.
class ScriptedOperator : public Operator {
 public:
  std::deque<bool> answers;
  bool unscriptedAnswer = false;
  std::deque<std::optional<int>> choices;
  // Runs while a question or choice is open (a modal dialog), e.g. to let
  // virtual time pass.
  std::function<void()> whileAsking;

  std::vector<AskedQuestion> questions;
  std::vector<ChoiceRequest> choiceRequests;

  bool AskUser(const std::string& text, AskKind kind) override {
    questions.push_back({text, kind});
    if (whileAsking) whileAsking();
    if (answers.empty()) return unscriptedAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    choiceRequests.push_back(request);
    if (whileAsking) whileAsking();
    if (choices.empty()) return std::nullopt;
    const auto choice = choices.front();
    choices.pop_front();
    return choice;
  }
};

}  // namespace isp::testkit
