#pragma once

#include <functional>
#include <optional>

#include "link/port_list.h"
#include "seams/operator_interface.h"
#include "wingui/modal_dialog.h"
#include "wingui/port_box.h"

namespace isp::wingui {

// The port dialog: the machine's serial ports as radio buttons ("&none"
// first), the run's options "&Slow mode", "&Restart" and "&Direct
// connection", and "Sc&an". The list is the port list model; a click on a
// port chooses it there.
//
// The ports are listed and test-opened when the dialog is made, every time
// it is shown, and on Scan; meanwhile its controls take no input, so a scan
// never starts within a scan.
class PortDialog final : public ModalDialog {
 public:
  // `noScan` tells whether the main window's "Do &not scan COM ports" is
  // ticked: every listed port is then offered without being opened.
  PortDialog(HWND owner, PortList& ports, std::function<bool()> noScan);

  // Shows the dialog: "&Direct connection" only when the request offers it
  // (unticked otherwise), the boxes as the request has them. The chosen
  // port (empty for "&none") and the boxes, or nothing on Cancel.
  std::optional<PortChoice> Ask(const PortRequest& request);

  // Lists the ports and test-opens them (the model only, while the dialog
  // is not on screen).
  void ListPorts();

 private:
  bool OnInit() override;
  void OnCommand(int id, int code, HWND control) override;
  void OnOk() override;
  void Rescan();
  void SetControlsEnabled(bool enabled);

  PortList& ports_;
  std::function<bool()> noScan_;
  PortRequest request_;
  PortOptions chosen_;
  PortBox box_;
  HWND slow_ = nullptr;
  HWND restart_ = nullptr;
  HWND direct_ = nullptr;
  HWND scan_ = nullptr;
};

}  // namespace isp::wingui
