#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "seams/operator_interface.h"

namespace isp {

// A window's dialogs: each question and choice shown to the operator and
// answered there. Each toolkit's window has its own.
class OperatorDialogs : public Operator {
 public:
  // Closes the question or dialog that is open, as Cancel or No.
  virtual void CancelOpen() = 0;
  // AskUser, but a box that nobody answers within `ms` closes as No (a
  // notice as OK).
  virtual bool AskUserWithin(const std::string& text, AskKind kind, std::uint32_t ms) = 0;
};

// The operator at a window, whichever toolkit draws it: asks through the
// window's dialogs, except that with `answerYes` (--yes) every question but
// a notice is answered Yes without a box, and once the program is ending
// nothing is shown any more.
class WindowOperator final : public Operator {
 public:
  WindowOperator(OperatorDialogs& dialogs, bool answerYes)
      : dialogs_(dialogs), answerYes_(answerYes) {}

  // Brings the window up to date before a dialog or box covers it: the
  // dialog's own message loop does not pass through the run's waits, where
  // the window is otherwise drawn.
  void SetBeforeShowing(std::function<void()> beforeShowing) {
    beforeShowing_ = std::move(beforeShowing);
  }
  // How long a question may wait for an answer now; nothing: as long as it
  // takes. Automation sets a bound, so that a run nobody watches never
  // waits for a click that is not coming.
  void SetQuestionLimit(std::function<std::optional<std::uint32_t>()> questionLimit) {
    questionLimit_ = std::move(questionLimit);
  }

  // The program is ending and nobody will answer: an open dialog is
  // cancelled, and from now on every question is answered No and every
  // choice cancelled, without showing anything, so that the run (or the
  // start-up) goes on to its end instead of waiting for an operator who is
  // not coming.
  void AnswerNothingFromNowOn() {
    answerNothing_ = true;
    dialogs_.CancelOpen();
  }

  bool AskUser(const std::string& text, AskKind kind) override {
    if (answerNothing_) return false;
    if (answerYes_ && kind != AskKind::kInformation) return true;
    BeforeShowing();
    if (const auto limit = questionLimit_ ? questionLimit_() : std::nullopt) {
      return dialogs_.AskUserWithin(text, kind, *limit);
    }
    return dialogs_.AskUser(text, kind);
  }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return dialogs_.ChooseItem(request);
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return dialogs_.ChoosePort(request);
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return dialogs_.ChooseCardAddress(preselected);
  }

 private:
  void BeforeShowing() {
    if (beforeShowing_) beforeShowing_();
  }

  OperatorDialogs& dialogs_;
  bool answerYes_;
  std::function<void()> beforeShowing_;
  std::function<std::optional<std::uint32_t>()> questionLimit_;
  bool answerNothing_ = false;
};

}  // namespace isp
