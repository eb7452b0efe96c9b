#pragma once

#include "shell/dialog_choices.h"
#include "wingui/card_address_dialog.h"
#include "wingui/choice_dialog.h"
#include "wingui/port_dialog.h"
#include "wingui/question_box.h"

namespace isp::wingui {

// The window's dialogs: questions in message boxes over the window, choices
// in the three dialogs made at start-up. A choice dialog confirmed with
// nothing selected shows again, so a choice is always an entry of the list
// or a cancel.
class WindowDialogs final : public DialogChoices<PortDialog, ChoiceDialog, CardAddressDialog> {
 public:
  WindowDialogs(HWND window, PortDialog& ports, ChoiceDialog& choice,
                CardAddressDialog& cardAddress)
      : DialogChoices(ports, choice, cardAddress), window_(window) {}

  bool AskUser(const std::string& text, AskKind kind) override {
    return AskUserBox(window_, text, kind);
  }
  bool AskUserWithin(const std::string& text, AskKind kind, std::uint32_t ms) override {
    // The box's own message loop runs the timer; it is gone before a later box.
    constexpr UINT_PTR kQuestionTimer = 0x5157;
    SetTimer(window_, kQuestionTimer, ms, [](HWND owner, UINT, UINT_PTR id, DWORD) {
      KillTimer(owner, id);
      DismissQuestionBoxes(owner);
    });
    const bool yes = AskUserBox(window_, text, kind);
    KillTimer(window_, kQuestionTimer);
    return yes;
  }
  void CancelOpen() override {
    ports_.Cancel();
    choice_.Cancel();
    cardAddress_.Cancel();
    DismissQuestionBoxes(window_);
  }

 private:
  HWND window_;
};

}  // namespace isp::wingui
