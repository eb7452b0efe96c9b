#pragma once

#include <cstdint>
#include <optional>

#include "shell/window_operator.h"

namespace isp {

// The choices of a window's dialogs, whichever toolkit draws them: each goes
// to the dialog made for it at start-up, whose Ask shows it. A toolkit adds
// its questions (message boxes) and the cancelling of what is open.
template <class PortDialog, class ChoiceDialog, class CardAddressDialog>
class DialogChoices : public OperatorDialogs {
 public:
  std::optional<int> ChooseItem(const ChoiceRequest& request) override {
    return choice_.Ask(request);
  }
  std::optional<PortChoice> ChoosePort(const PortRequest& request) override {
    return ports_.Ask(request);
  }
  std::optional<std::uint8_t> ChooseCardAddress(std::uint8_t preselected) override {
    return cardAddress_.Ask(preselected);
  }

 protected:
  DialogChoices(PortDialog& ports, ChoiceDialog& choice, CardAddressDialog& cardAddress)
      : ports_(ports), choice_(choice), cardAddress_(cardAddress) {}

  PortDialog& ports_;
  ChoiceDialog& choice_;
  CardAddressDialog& cardAddress_;
};

}  // namespace isp
