#pragma once

#include <QComboBox>
#include <QDialog>
#include <optional>
#include <vector>

#include "gui/dialog_frame.h"
#include "seams/operator_interface.h"
#include "shell/window_layout.h"

namespace isp {

// A modal dialog that picks one entry of a drop-down list, each entry
// carrying a number: the base of the choice and card-address dialogs.
class ListDialog : public QDialog {
 public:
  QComboBox* List() const { return list_; }
  QPushButton* OkButton() const { return buttons_.ok; }
  QPushButton* CancelButton() const { return buttons_.cancel; }

 protected:
  ListDialog(const ListDialogLayout& layout, QWidget* parent);

  // Replaces the entries, in the order given, none selected.
  void SetEntries(const std::vector<ChoiceItem>& entries);
  // Shows the dialog with entry `selected` (-1: none) until it is cancelled
  // or confirmed with an entry selected: OK with nothing selected shows it
  // again. The number of the entry, or nothing on Cancel.
  std::optional<int> AskForEntry(int selected);

  void showEvent(QShowEvent* event) override;

 private:
  QComboBox* list_;
  OkCancelButtons buttons_;
};

}  // namespace isp
