#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QScrollArea>
#include <functional>
#include <optional>
#include <vector>

#include "gui/dialog_frame.h"
#include "link/port_list.h"
#include "seams/operator_interface.h"

namespace isp {

// The port dialog: the machine's serial ports as radio buttons ("&none"
// first, then the ports with their accelerator digits), the run's options
// "&Slow mode", "&Restart" and "&Direct connection", and "Sc&an". The list
// is the port list model; a click on a port chooses it there.
//
// The ports are listed and test-opened when the dialog is made, every time
// it is shown, and on Scan; meanwhile its controls take no input, so a scan
// never starts within a scan.
class PortDialog final : public QDialog {
 public:
  // `noScan` tells whether the main window's "Do &not scan COM ports" is
  // ticked: every listed port is then offered without being opened.
  PortDialog(QWidget* parent, PortList& ports, std::function<bool()> noScan);

  // Shows the dialog: "&Direct connection" only when the request offers it
  // (unticked otherwise), the boxes as the request has them. The chosen
  // port (empty for "&none") and the boxes, or nothing on Cancel.
  std::optional<PortChoice> Ask(const PortRequest& request);

  // Lists and test-opens the ports again (Scan).
  void Rescan();

  // --- the controls, for the window's tests ---
  int ButtonCount() const { return static_cast<int>(portButtons_.size()); }
  QRadioButton* PortButton(int index) const { return portButtons_.at(index); }
  QScrollArea* PortBox() const { return portBox_; }
  QCheckBox* SlowBox() const { return slow_; }
  QCheckBox* RestartBox() const { return restart_; }
  QCheckBox* DirectBox() const { return direct_; }
  QPushButton* ScanButton() const { return scan_; }
  QPushButton* OkButton() const { return buttons_.ok; }
  QPushButton* CancelButton() const { return buttons_.cancel; }

 private:
  // KWinit and CheckAvail on the model, then the buttons from it.
  void ListPorts();
  void MakeButtons();
  void ShowWholeName(QRadioButton& button, const QString& name);
  void FocusCheckedButton();
  void SetControlsEnabled(bool enabled);

  PortList& ports_;
  std::function<bool()> noScan_;
  QScrollArea* portBox_;
  QWidget* portPanel_ = nullptr;
  std::vector<QRadioButton*> portButtons_;
  QCheckBox* slow_;
  QCheckBox* restart_;
  QCheckBox* direct_;
  QPushButton* scan_;
  OkCancelButtons buttons_;
};

}  // namespace isp
