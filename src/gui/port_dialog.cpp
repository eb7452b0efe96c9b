#include "gui/port_dialog.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace isp {

namespace {

// Windows port names (COM12) fit the narrow list; device paths elsewhere
// (/dev/ttyUSB0, /dev/serial/by-id/...) need room, so the list is wider there
// and everything to its right moves with it.
#ifdef Q_OS_WIN
constexpr int kWiderList = 0;
#else
constexpr int kWiderList = 180;
#endif
constexpr int kClientWidth = 280 + kWiderList;
constexpr int kClientHeight = 172;
const QRect kPortBoxPlace{14, 8, 98 + kWiderList, 124};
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

PortDialog::PortDialog(QWidget* parent, PortList& ports, std::function<bool()> noScan)
    : QDialog(parent), ports_(ports), noScan_(std::move(noScan)) {
  SetUpFixedDialog(*this, kClientWidth, kClientHeight);
  portBox_ = new QScrollArea(this);
  portBox_->setGeometry(kPortBoxPlace);
  portBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  portBox_->setWidgetResizable(false);
  slow_ = AddBox(*this, "&Slow mode", {128 + kWiderList, 8, 137, 17});
  restart_ = AddBox(*this, "&Restart", {128 + kWiderList, 25, 137, 17});
  direct_ = AddBox(*this, "&Direct connection", {128 + kWiderList, 42, 137, 17});
  direct_->hide();
  scan_ = new QPushButton(QStringLiteral("Sc&an"), this);
  scan_->setGeometry(14, 139, 98 + kWiderList, 25);
  scan_->setAutoDefault(false);
  connect(scan_, &QPushButton::clicked, this, [this] { Rescan(); });
  buttons_ = AddOkCancel(*this, {124 + kWiderList, 139, 53, 25}, {184 + kWiderList, 139, 88, 25});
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
  // A button takes a click on its mark and its name, so it is as wide as
  // its name needs, and at most as wide as the box allows.
  const int widest = std::max(kButtonWidth, panelWidth - kButtonLeft);
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(QString::fromStdString(ports_.Caption(i)), portPanel_);
    const int buttonWidth = std::clamp(button->sizeHint().width(), kButtonWidth, widest);
    button->setGeometry(kButtonLeft, kButtonTop + kButtonPitch * i, buttonWidth, kButtonHeight);
    if (i > 0) ShowWholeName(*button, QString::fromStdString(ports_.PortName(i).str()));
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

void PortDialog::ShowWholeName(QRadioButton& button, const QString& name) {
  // A name too long for its button keeps its start and its end (where
  // names that share a folder differ); the tooltip always holds all of it.
  button.setToolTip(name);
  const QStyleOptionButton option = [&button] {
    QStyleOptionButton o;
    o.initFrom(&button);
    return o;
  }();
  const int indicator = button.style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option) +
                        button.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option);
  const int room = button.width() - indicator;
  if (button.fontMetrics().horizontalAdvance(name) > room) {
    button.setText(button.fontMetrics().elidedText(name, Qt::ElideMiddle, room));
  }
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
