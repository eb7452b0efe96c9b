/*
 * Shows a request's items in sorted order and answers with the number of the one picked.
 */
#include "wingui/choice_dialog.h"

#include "shell/choice_order.h"
#include "wingui/fonts.h"

namespace isp::wingui {

ChoiceDialog::ChoiceDialog(HWND owner) : ListDialog(owner, choice_layout::kDialog) {}

std::optional<int> ChoiceDialog::Ask(const ChoiceRequest& request) {
  info_ = request.info;
  std::vector<ChoiceItem> ordered = InChoiceOrder(request.items);
  // Searched after sorting, because the position must be that in the shown list, and before
  // ordered is moved away.
  const int selected = PositionOfNumber(ordered, request.preselected);
  return AskForEntry(request.caption, std::move(ordered), selected);
}

void ChoiceDialog::AddOwnControls() {
  const HWND info = AddControl(L"STATIC", info_, SS_LEFT | SS_NOPREFIX, choice_layout::kInfo);
  infoFont_ = InfoFont(Dpi());
  UseFont(info, infoFont_.get());
}

}  // namespace isp::wingui
