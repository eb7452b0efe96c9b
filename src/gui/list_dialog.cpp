#include "gui/list_dialog.h"

namespace isp {

namespace {
QRect ToQRect(const PixelRect& r) {
  return {r.left, r.top, r.width, r.height};
}
}  // namespace

ListDialog::ListDialog(const ListDialogLayout& layout, QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, layout.client.width, layout.client.height);
  list_ = new QComboBox(this);
  list_->setGeometry(ToQRect(layout.list));
  list_->setEditable(false);
  list_->setMaxVisibleItems(kListVisibleEntries);
  // Styles that drop the list down as a menu show every entry whatever the
  // count says; as a plain list it keeps to the count and scrolls.
  list_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  buttons_ = AddOkCancel(*this, ToQRect(layout.ok), ToQRect(layout.cancel));
  setTabOrder(list_, buttons_.ok);
  setTabOrder(buttons_.ok, buttons_.cancel);
}

void ListDialog::SetEntries(const std::vector<ChoiceItem>& entries) {
  list_->clear();
  for (const auto& entry : entries) {
    list_->addItem(QString::fromStdString(entry.text), entry.number);
  }
  list_->setCurrentIndex(-1);
}

std::optional<int> ListDialog::AskForEntry(int selected) {
  list_->setCurrentIndex(selected);
  for (;;) {
    if (exec() != QDialog::Accepted) return std::nullopt;
    if (list_->currentIndex() >= 0) return list_->currentData().toInt();
  }
}

void ListDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  list_->setFocus();
}

}  // namespace isp
