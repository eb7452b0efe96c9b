#include "gui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "gui/button_icons.h"
#include "gui/panel_look.h"
#include "shell/program_text.h"
#include "shell/window_layout.h"

namespace isp {

namespace {

constexpr int kVersionPixelSize = 15;
constexpr int kNoticeWidth = 512;

ImageButton* AddButton(QWidget* window, int left, const char* hint) {
  auto* button = new ImageButton(window);
  button->move(left, 8);
  button->setToolTip(QString::fromLatin1(hint));
  return button;
}

QCheckBox* AddBox(QWidget* window, int top, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), window);
  box->setGeometry(8, top, 233, 17);
  // Opaque: it lies over the lower lines of the status panel.
  box->setAutoFillBackground(true);
  return box;
}

QLabel* AddPanel(QStatusBar* bar, int stretch) {
  auto* panel = new QLabel(bar);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  // A text longer than the panel is cut at its edge instead of widening it.
  panel->setMinimumWidth(1);
  bar->addWidget(panel, stretch);
  return panel;
}

void ShowButton(ImageButton* button, bool active, const ButtonIcons& icons) {
  if (active) {
    button->KWenable(icons.active);
  } else {
    button->KWdisable(icons.inactive);
  }
}

}  // namespace

QPoint MainWindowPlacement(QSize screen, QSize window) {
  const PixelPoint place = MainWindowPlacement(PixelSize{screen.width(), screen.height()},
                                               PixelSize{window.width(), window.height()});
  return {place.x, place.y};
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("ISP"));
  // Sizes are pixels at 96 dpi; the toolkit scales them on denser screens.
  setFixedSize(kClientWidth, kClientHeight);

  open_ = AddButton(this, 8, "Open file (Ctrl+O)");
  open_->KWdisable(icon::kOpenInactive);
  open_->hide();
  program_ = AddButton(this, 48, "Program (Ctrl+P)");
  program_->KWdisable(icon::kProgramInactive);
  program_->SetClickHandler([this] {
    if (input_ != nullptr) input_->ProgramClicked();
  });
  stop_ = AddButton(this, 88, "Stop (ESC)");
  stop_->KWdisable(icon::kStopInactive);
  stop_->SetClickHandler([this] {
    if (input_ != nullptr) input_->StopClicked();
  });

  version_ = new QLabel(this);
  version_->setGeometry(128, 7, 520, 33);
  version_->setAlignment(Qt::AlignCenter);
  version_->setAutoFillBackground(true);
  QFont versionFont;
  versionFont.setPixelSize(kVersionPixelSize);
  versionFont.setBold(true);
  version_->setFont(FixedPitchFont(versionFont));

  panel_ = new StatusPanelView(this);
  panel_->setGeometry(8, 52, 640, 208);
  panel_->SetTitleHandler(
      [this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); });

  // Made after the panel: they lie over its lower edge.
  manual_ = AddBox(this, 231, "&Manual program select");
  noScan_ = AddBox(this, 248, "Do &not scan COM ports");
  connect(manual_, &QCheckBox::toggled, this, [this](bool ticked) {
    if (input_ != nullptr) input_->ManualBoxTicked(ticked);
  });
  connect(noScan_, &QCheckBox::toggled, this, [this](bool ticked) {
    if (input_ != nullptr) input_->NoScanBoxTicked(ticked);
  });

  statusBar_ = new QStatusBar(this);
  statusBar_->setGeometry(0, 268, kClientWidth, 24);
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setFocusPolicy(Qt::NoFocus);
  notice_ = AddPanel(statusBar_, 0);
  notice_->setFixedWidth(kNoticeWidth);
  port_ = AddPanel(statusBar_, 1);
  SetPortPanel(" ");

  AddShortcuts();
}

void MainWindow::AddShortcuts() {
  // The window sees these keys before its controls, whichever has the focus.
  const struct {
    QKeySequence keys;
    char typed;
  } shortcuts[] = {{QKeySequence(Qt::CTRL | Qt::Key_O), typed_key::kCtrlO},
                   {QKeySequence(Qt::CTRL | Qt::Key_P), typed_key::kCtrlP},
                   {QKeySequence(Qt::Key_Escape), typed_key::kEscape}};
  for (const auto& [keys, typed] : shortcuts) {
    new QShortcut(keys, this, [this, typed = typed] {
      if (input_ != nullptr) input_->KeyTyped(typed);
    });
  }
}

void MainWindow::Apply(const WindowControls& controls) {
  ShowButton(open_, controls.open, kOpenIcons);
  open_->setVisible(controls.openShown);
  ShowButton(program_, controls.program, kProgramIcons);
  ShowButton(stop_, controls.stop, kStopIcons);
  manual_->setVisible(controls.manualBox);
  noScan_->setVisible(controls.noScanBox);
  // Only the controls that take input: disabling the window itself would
  // disable its dialogs and message boxes too (they are its children), and a
  // run that disabled the window may still ask a question; the panel and
  // the labels keep their colours.
  for (QWidget* control :
       std::initializer_list<QWidget*>{open_, program_, stop_, manual_, noScan_}) {
    control->setEnabled(controls.windowEnabled);
  }
  ShowTaskbarButton(controls.taskbarButton);
}

void MainWindow::ShowTaskbarButton(bool shown) {
  // A tool window has no taskbar button. Changing the kind of a window takes
  // it off the screen, so it is shown again at once; when the button comes
  // back, the window also comes to the front, where the run's outcome is.
  // Without a screen (the offscreen platform of production scripts) there is
  // neither a taskbar nor a front.
  if (!isVisible() || windowFlags().testFlag(Qt::Tool) != shown ||
      QGuiApplication::platformName() == QLatin1String("offscreen")) {
    return;
  }
  setWindowFlag(Qt::Tool, !shown);
  show();
  if (shown) {
    raise();
    activateWindow();
  }
}

void MainWindow::SetVersionText(const std::string& text) {
  std::string lines = text;
  lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
  version_->setText(QString::fromStdU16String(ProgramText(lines)));
}

void MainWindow::SetNotice(const std::string& notice) {
  notice_->setText(QString::fromStdString(notice));
}

void MainWindow::SetPortPanel(const std::string& text) {
  port_->setText(QString::fromStdString(text));
}

void MainWindow::Show() {
  PlaceOnScreen();
  show();
}

void MainWindow::Close() {
  QCoreApplication::quit();
}

void MainWindow::PlaceOnScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  const QSize frame = frameGeometry().size().expandedTo(size());
  move(shown->geometry().topLeft() + MainWindowPlacement(shown->geometry().size(), frame));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (input_ != nullptr && !input_->CloseRequested()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace isp
