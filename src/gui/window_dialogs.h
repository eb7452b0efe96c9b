#pragma once

#include <QWidget>

#include "gui/card_address_dialog.h"
#include "gui/choice_dialog.h"
#include "gui/port_dialog.h"
#include "gui/question_box.h"
#include "shell/dialog_choices.h"

namespace isp {

// The window's dialogs: questions in message boxes over the window, choices
// in the three dialogs made at start-up. A choice dialog confirmed with
// nothing selected shows again, so a choice is always an entry of the list
// or a cancel.
class WindowDialogs final : public DialogChoices<PortDialog, ChoiceDialog, CardAddressDialog> {
 public:
  WindowDialogs(QWidget* window, PortDialog& ports, ChoiceDialog& choice,
                CardAddressDialog& cardAddress)
      : DialogChoices(ports, choice, cardAddress), window_(window) {}

  bool AskUser(const std::string& text, AskKind kind) override {
    return AskUserBox(text, kind, window_);
  }
  // Every dialog and message box that is open, whichever asked.
  void CancelOpen() override;
  bool AskUserWithin(const std::string& text, AskKind kind, std::uint32_t ms) override;

 private:
  QWidget* window_;
};

}  // namespace isp
