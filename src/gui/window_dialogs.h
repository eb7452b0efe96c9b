#pragma once

#include <QWidget>

#include "gui/card_address_dialog.h"
#include "gui/choice_dialog.h"
#include "gui/port_dialog.h"
#include "gui/question_box.h"
#include "shell/window_operator.h"

namespace isp {

// The window's dialogs: questions in message boxes over the window, choices
// in the three dialogs made at start-up. A choice dialog confirmed with
// nothing selected shows again, so a choice is always an entry of the list
// or a cancel.
class WindowDialogs final : public OperatorDialogs {
 public:
  WindowDialogs(QWidget* window, PortDialog& ports, ChoiceDialog& choice,
                CardAddressDialog& cardAddress)
      : window_(window), ports_(ports), choice_(choice), cardAddress_(cardAddress) {}

  bool AskUser(const std::string& text, AskKind kind) override {
    return AskUserBox(text, kind, window_);
  }
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    return choice_.Ask(request);
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    return ports_.Ask(request);
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    return cardAddress_.Ask(preselected);
  }
  // Every dialog and message box that is open, whichever asked.
  void CancelOpen() override;
  bool AskUserWithin(const std::string& text, AskKind kind, std::uint32_t ms) override;

 private:
  QWidget* window_;
  PortDialog& ports_;
  ChoiceDialog& choice_;
  CardAddressDialog& cardAddress_;
};

}  // namespace isp
