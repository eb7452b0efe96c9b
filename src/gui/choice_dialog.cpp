/*
 * Shows a question above the list of its base class, refilling both on each Ask, so one dialog can
 * serve different requests.
 */
#include "gui/choice_dialog.h"

#include "shell/choice_order.h"

namespace isp {

ChoiceDialog::ChoiceDialog(QWidget* parent) : ListDialog(choice_layout::kDialog, parent) {
  const PixelRect& info = choice_layout::kInfo;
  info_ = new QLabel(this);
  info_->setGeometry(info.left, info.top, info.width, info.height);
  info_->setWordWrap(true);
  info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = info_->font();
  font.setPixelSize(choice_layout::kInfoPixelHeight);
  info_->setFont(font);
}

std::optional<int> ChoiceDialog::Ask(const ChoiceRequest& request) {
  setWindowTitle(QString::fromStdString(request.caption));
  info_->setText(QString::fromStdString(request.info));
  // Entries and preselection must use the same ordered list: a place counted in request.items
  // could select another entry.
  const std::vector<ChoiceItem> ordered = InChoiceOrder(request.items);
  SetEntries(ordered);
  return AskForEntry(PositionOfNumber(ordered, request.preselected));
}

}  // namespace isp
