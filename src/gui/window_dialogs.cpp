#include "gui/window_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace isp {

bool WindowDialogs::AskUserWithin(const std::string& text, AskKind kind, std::uint32_t ms) {
  // Stopped when it goes out of scope, so it never closes a later box.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [this] { CancelOpen(); });
  limit.start(static_cast<int>(ms));
  return AskUserBox(text, kind, window_);
}

void WindowDialogs::CancelOpen() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
      dialog->reject();
    }
  }
}

}  // namespace isp
