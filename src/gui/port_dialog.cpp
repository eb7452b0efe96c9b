#include "gui/port_dialog.h"

#include <QScrollBar>
#include <algorithm>

namespace isp {

namespace {

constexpr int kClientWidth = 280;
constexpr int kClientHeight = 172;
const QRect kPortBoxPlace{14, 8, 98, 124};
constexpr int kButtonLeft = 8;
constexpr int kButtonTop = 8;
constexpr int kButtonPitch = 18;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 17;
constexpr int kBoxMargin = 8;  // below the last button

QCheckBox* AddBox(QDialog& dialog, const char* caption, QRect place) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), &dialog);
  box->setGeometry(place);
  return box;
}

}  // namespace

PortDialog::PortDialog(PortList& ports, std::function<bool()> noScan, QWidget* parent)
    : QDialog(parent), ports_(ports), noScan_(std::move(noScan)) {
  SetUpFixedDialog(*this, kClientWidth, kClientHeight);
  portBox_ = new QScrollArea(this);
  portBox_->setGeometry(kPortBoxPlace);
  portBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  portBox_->setWidgetResizable(false);
  slow_ = AddBox(*this, "&Slow mode", {128, 8, 137, 17});
  restart_ = AddBox(*this, "&Restart", {128, 25, 137, 17});
  direct_ = AddBox(*this, "&Direct connection", {128, 42, 137, 17});
  direct_->hide();
  scan_ = new QPushButton(QStringLiteral("Sc&an"), this);
  scan_->setGeometry(14, 139, 98, 25);
  scan_->setAutoDefault(false);
  connect(scan_, &QPushButton::clicked, this, [this] { Rescan(); });
  buttons_ = AddOkCancel(*this, {124, 139, 53, 25}, {184, 139, 88, 25});
  setTabOrder(portBox_, slow_);
  setTabOrder(slow_, restart_);
  setTabOrder(restart_, direct_);
  setTabOrder(direct_, scan_);
  setTabOrder(scan_, buttons_.ok);
  setTabOrder(buttons_.ok, buttons_.cancel);
  Rescan();
}

std::optional<PortChoice> PortDialog::Ask(const PortRequest& request) {
  setWindowTitle(QStringLiteral("Choose port"));
  direct_->setVisible(request.offerDirect);
  slow_->setChecked(request.current.slowMode);
  restart_->setChecked(request.current.restart);
  direct_->setChecked(request.offerDirect && request.current.direct);
  ListPorts();
  FocusCheckedButton();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return PortChoice{ports_.PortName(0).str(),
                    {slow_->isChecked(), restart_->isChecked(), direct_->isChecked()}};
}

void PortDialog::Rescan() {
  portBox_->hide();
  SetControlsEnabled(false);
  ListPorts();
  portBox_->show();
  SetControlsEnabled(true);
  // Only once a caller has set the caption is the dialog on screen.
  if (!windowTitle().isEmpty()) FocusCheckedButton();
}

void PortDialog::ListPorts() {
  ports_.KWinit();
  ports_.CheckAvail(noScan_ && noScan_());
  MakeButtons();
}

void PortDialog::MakeButtons() {
  // The old panel goes with its buttons; a new one is sized to the list.
  portButtons_.clear();
  delete portBox_->takeWidget();
  portPanel_ = new QWidget;
  const int count = ports_.PortCount() + 1;
  const int panelHeight = kButtonTop + kButtonPitch * (count - 1) + kButtonHeight + kBoxMargin;
  const bool scrolls = panelHeight > portBox_->height() - 2 * portBox_->frameWidth();
  const int panelWidth = portBox_->width() - 2 * portBox_->frameWidth() -
                         (scrolls ? portBox_->verticalScrollBar()->sizeHint().width() : 0);
  // Buttons as wide as the box allows: port names can be longer than COM12.
  const int buttonWidth = std::max(kButtonWidth, panelWidth - kButtonLeft);
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(QString::fromStdString(ports_.Caption(i)), portPanel_);
    button->setGeometry(kButtonLeft, kButtonTop + kButtonPitch * i, buttonWidth, kButtonHeight);
    button->setEnabled(ports_.Enabled(i));
    button->setChecked(i == ports_.Checked());
    connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) ports_.PortClick(i);
    });
    portButtons_.push_back(button);
  }
  portPanel_->resize(panelWidth, panelHeight);
  portBox_->setWidget(portPanel_);
  for (int i = 1; i < count; ++i) setTabOrder(portButtons_[i - 1], portButtons_[i]);
  setTabOrder(portButtons_.back(), slow_);
}

void PortDialog::FocusCheckedButton() {
  const int checked = ports_.Checked();
  if (checked < 0 || checked >= ButtonCount()) return;
  portButtons_[checked]->setFocus();
  portBox_->ensureWidgetVisible(portButtons_[checked]);
}

void PortDialog::SetControlsEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{slow_, restart_, direct_, scan_,
                                                          buttons_.ok, buttons_.cancel}) {
    control->setEnabled(enabled);
  }
  portBox_->setEnabled(enabled);
}

}  // namespace isp
