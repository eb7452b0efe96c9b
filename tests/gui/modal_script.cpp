/*
 * Both helpers reach into a modal loop through timers, as the caller is blocked while the loop
 * runs. ShowingScript waits for the dialog's Show events, and OnNextMessageBox polls for a box
 * that does not exist yet.
 */
#include "gui/modal_script.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>

namespace isp::test {

namespace {
constexpr int kPollMs = 10;
// 500 polls of 10 ms are about five seconds.
constexpr int kGiveUpPolls = 500;
}  // namespace

ShowingScript::ShowingScript(QWidget& dialog, std::vector<std::function<void()>> steps)
    : dialog_(dialog), steps_(std::move(steps)) {
  dialog_.installEventFilter(this);
}

ShowingScript::~ShowingScript() {
  dialog_.removeEventFilter(this);
}

bool ShowingScript::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &dialog_ && event->type() == QEvent::Show) {
    // Fixed now, since showings_ may have moved on when the timer fires.
    const auto index = static_cast<std::size_t>(showings_++);
    // Runs once the showing has entered the dialog's modal loop.
    QTimer::singleShot(0, this, [this, index] {
      if (index < steps_.size()) {
        steps_[index]();
      } else if (auto* dialog = qobject_cast<QDialog*>(&dialog_)) {
        dialog->reject();
      }
    });
  }
  // The event is only watched; true would keep it from the dialog.
  return false;
}

void OnNextMessageBox(std::function<void(QMessageBox&)> step) {
  auto* timer = new QTimer(qApp);
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, polls, step = std::move(step)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr && ++*polls < kGiveUpPolls) return;
    timer->stop();
    timer->deleteLater();
    if (box != nullptr) step(*box);
  });
  timer->start(kPollMs);
}

}  // namespace isp::test
