/*
 * Asks for one entry of a drop-down list and returns its number. AskForEntry stores the entries
 * and the selection, OnInit fills the list from them while the dialog starts, and OnOk copies the
 * chosen index back before the controls go. The index is used on entries_, so the list must keep
 * their order.
 */
#include "wingui/list_dialog.h"

#include "win32/wide_text.h"

namespace isp::wingui {

namespace {

constexpr int kListId = 301;

}  // namespace

std::optional<int> ListDialog::AskForEntry(const std::string& caption,
                                           std::vector<ChoiceItem> entries, int selected) {
  entries_ = std::move(entries);
  selected_ = selected;
  for (;;) {
    // Each round builds the dialog anew from entries_. With no entries no index passes the test
    // below, so Cancel is the way out.
    if (!ShowModal(caption)) return std::nullopt;
    if (selected_ >= 0 && selected_ < static_cast<int>(entries_.size())) {
      return entries_[static_cast<std::size_t>(selected_)].number;
    }
  }
}

bool ListDialog::OnInit() {
  AddOwnControls();
  // The height given to a drop-down list is that of the list dropped down.
  PixelRect dropped = layout_.list;
  dropped.height += kListVisibleEntries * layout_.list.height;
  const HWND list =
      AddControl(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, dropped, kListId);
  SendMessageW(list, CB_SETMINVISIBLE, kListVisibleEntries, 0);
  for (const ChoiceItem& entry : entries_) {
    const auto index = SendMessageW(list, CB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(WideFromUtf8(entry.text).c_str()));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), entry.number);
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
  AddOkCancel(layout_.ok, layout_.cancel);
  SetFocus(list);
  return true;
}

void ListDialog::OnOk() {
  const auto chosen = SendMessageW(GetDlgItem(Handle(), kListId), CB_GETCURSEL, 0, 0);
  // -1 fails the range test in AskForEntry, which shows the dialog again.
  selected_ = chosen == CB_ERR ? -1 : static_cast<int>(chosen);
}

}  // namespace isp::wingui
