/*
 * Asks for a serial port and the run's options in a modal dialog. Ask stores the request, OnInit
 * fills the controls from it, and OnOk copies the ticks to chosen_, from which Ask builds its
 * answer. The port itself travels through the shared model, which the box of buttons updates on
 * each click.
 */
#include "wingui/port_dialog.h"

namespace isp::wingui {

namespace {

constexpr int kSlowId = 201;
constexpr int kRestartId = 202;
constexpr int kDirectId = 203;
constexpr int kScanId = 204;

bool Ticked(HWND box) {
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Tick(HWND box, bool ticked) {
  SendMessageW(box, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

PortDialog::PortDialog(HWND owner, PortList& ports, std::function<bool()> noScan)
    : ModalDialog(owner, port_layout::kClient), ports_(ports), noScan_(std::move(noScan)) {
  ListPorts();
}

std::optional<PortChoice> PortDialog::Ask(const PortRequest& request) {
  request_ = request;
  if (!ShowModal("Choose port")) return std::nullopt;
  // The port is read back from the model; the dialog keeps no copy of it.
  return PortChoice{ports_.PortName(0).str(), chosen_};
}

void PortDialog::ListPorts() {
  ports_.KWinit();
  // An empty noScan_ counts as false, since calling an empty std::function throws.
  ports_.CheckAvail(noScan_ && noScan_());
}

bool PortDialog::OnInit() {
  box_.Create(Handle(), port_layout::kPortBox, Dpi(), Font());
  // These boxes toggle themselves, so OnCommand has only the scan button to handle.
  constexpr DWORD kBox = WS_TABSTOP | BS_AUTOCHECKBOX;
  slow_ = AddControl(L"BUTTON", "&Slow mode", kBox, port_layout::kSlowBox, kSlowId);
  restart_ = AddControl(L"BUTTON", "&Restart", kBox, port_layout::kRestartBox, kRestartId);
  direct_ = AddControl(L"BUTTON", "&Direct connection", kBox, port_layout::kDirectBox, kDirectId);
  scan_ =
      AddControl(L"BUTTON", "Sc&an", WS_TABSTOP | BS_PUSHBUTTON, port_layout::kScanButton, kScanId);
  AddOkCancel(port_layout::kOk, port_layout::kCancel);
  ShowWindow(direct_, request_.offerDirect ? SW_SHOW : SW_HIDE);
  Tick(slow_, request_.current.slowMode);
  Tick(restart_, request_.current.restart);
  // A hidden box can still be read by OnOk, so it is unticked when the request does not offer it.
  Tick(direct_, request_.offerDirect && request_.current.direct);
  // Each showing lists the ports present now and marks those that open.
  ListPorts();
  box_.MakeButtons(ports_);
  box_.FocusChecked();
  return true;
}

void PortDialog::OnCommand(int id, int code, HWND) {
  if (id == kScanId && code == BN_CLICKED) Rescan();
}

void PortDialog::OnOk() {
  chosen_ = {Ticked(slow_), Ticked(restart_), Ticked(direct_)};
}

// The controls are enabled again before FocusChecked, because a disabled window cannot take the
// focus.
void PortDialog::Rescan() {
  ShowWindow(box_.Handle(), SW_HIDE);
  SetControlsEnabled(false);
  ListPorts();
  box_.MakeButtons(ports_);
  ShowWindow(box_.Handle(), SW_SHOW);
  SetControlsEnabled(true);
  box_.FocusChecked();
}

// Disabling the box window also blocks input to its buttons while leaving each button's own
// enabled state, set from the model, as it is.
void PortDialog::SetControlsEnabled(bool enabled) {
  for (const HWND control : {slow_, restart_, direct_, scan_, GetDlgItem(Handle(), IDOK),
                             GetDlgItem(Handle(), IDCANCEL), box_.Handle()}) {
    EnableWindow(control, enabled);
  }
}

}  // namespace isp::wingui
