#pragma once

#include <optional>
#include <vector>

#include "seams/operator_interface.h"
#include "shell/window_layout.h"
#include "wingui/modal_dialog.h"

namespace isp::wingui {

// A modal dialog that picks one entry of a drop-down list, each entry
// carrying a number: the base of the choice and card-address dialogs.
class ListDialog : public ModalDialog {
 protected:
  ListDialog(HWND owner, const ListDialogLayout& layout)
      : ModalDialog(owner, layout.client), layout_(layout) {}

  // Shows the dialog with `caption` and `entries` (in the order given),
  // entry `selected` chosen (-1: none), until it is cancelled or confirmed
  // with an entry chosen: OK with nothing chosen shows it again. The number
  // of the entry, or nothing on Cancel.
  std::optional<int> AskForEntry(const std::string& caption, std::vector<ChoiceItem> entries,
                                 int selected);

  // The dialog's own controls besides the list and its buttons.
  virtual void AddOwnControls() {}

 private:
  bool OnInit() override;
  void OnOk() override;

  ListDialogLayout layout_;
  std::vector<ChoiceItem> entries_;
  int selected_ = -1;
};

}  // namespace isp::wingui
