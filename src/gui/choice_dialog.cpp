#include "gui/choice_dialog.h"

#include "shell/choice_order.h"

namespace isp {

namespace {
constexpr int kInfoPixelSize = 13;
const ListDialogLayout kLayout{
    {488, 210}, {12, 88, 464, 21}, {200, 128, 88, 25}, {183, 168, 121, 25}};
}  // namespace

ChoiceDialog::ChoiceDialog(QWidget* parent) : ListDialog(kLayout, parent) {
  info_ = new QLabel(this);
  info_->setGeometry(12, 16, 464, 49);
  info_->setWordWrap(true);
  info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = info_->font();
  font.setPixelSize(kInfoPixelSize);
  info_->setFont(font);
}

std::optional<int> ChoiceDialog::Ask(const ChoiceRequest& request) {
  setWindowTitle(QString::fromStdString(request.caption));
  info_->setText(QString::fromStdString(request.info));
  const std::vector<ChoiceItem> ordered = InChoiceOrder(request.items);
  SetEntries(ordered);
  return AskForEntry(PositionOfNumber(ordered, request.preselected));
}

}  // namespace isp
