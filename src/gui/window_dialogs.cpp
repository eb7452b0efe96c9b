#include "gui/window_dialogs.h"

#include <QApplication>
#include <QDialog>

namespace isp {

void WindowDialogs::CancelOpen() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
      dialog->reject();
    }
  }
}

}  // namespace isp
