#pragma once

#include <functional>
#include <utility>

#include "seams/operator_interface.h"
#include "wingui/card_address_dialog.h"
#include "wingui/choice_dialog.h"
#include "wingui/port_dialog.h"
#include "wingui/question_box.h"

namespace isp::wingui {

// The operator at the window: questions in message boxes over the window,
// choices in the three dialogs made at start-up. A choice dialog confirmed
// with nothing selected shows again, so a choice is always an entry of the
// list or a cancel. With `answerYes` (--yes) every question is answered Yes
// without a box; a notice is still shown.
class DialogOperator final : public Operator {
 public:
  DialogOperator(HWND window, PortDialog& ports, ChoiceDialog& choice,
                 CardAddressDialog& cardAddress, bool answerYes = false)
      : window_(window),
        ports_(ports),
        choice_(choice),
        cardAddress_(cardAddress),
        answerYes_(answerYes) {}

  // Brings the window up to date before a dialog or box covers it: the
  // dialog's own message loop does not pass through the run's waits, where
  // the window is otherwise drawn.
  void SetBeforeShowing(std::function<void()> beforeShowing) {
    beforeShowing_ = std::move(beforeShowing);
  }

  // The program is ending and nobody will answer: an open dialog is
  // cancelled, and from now on every question is answered No and every
  // choice cancelled, without showing anything.
  void AnswerNothingFromNowOn() {
    answerNothing_ = true;
    ports_.Cancel();
    choice_.Cancel();
    cardAddress_.Cancel();
    DismissQuestionBoxes(window_);
  }

  bool AskUser(const std::string& text, AskKind kind) override {
    if (answerNothing_) return false;
    if (answerYes_ && kind != AskKind::kInformation) return true;
    BeforeShowing();
    return AskUserBox(window_, text, kind);
  }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return choice_.Ask(request);
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return ports_.Ask(request);
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    if (answerNothing_) return std::nullopt;
    BeforeShowing();
    return cardAddress_.Ask(preselected);
  }

 private:
  void BeforeShowing() {
    if (beforeShowing_) beforeShowing_();
  }

  HWND window_;
  PortDialog& ports_;
  ChoiceDialog& choice_;
  CardAddressDialog& cardAddress_;
  bool answerYes_;
  std::function<void()> beforeShowing_;
  bool answerNothing_ = false;
};

}  // namespace isp::wingui
